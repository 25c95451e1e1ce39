/*
 * Loads scene templates from JSON, both from files in the test data folder and from text written
 * in a test, and checks the objects, references, errors and build counts that result. One
 * component lists a field of each kind in Fields, and the fixture registers it by name so that
 * templates can use it. Its two static pointers report back to the tests: one collects creation
 * calls, the other counts constructions. The registry and the library are process-wide, so the
 * fixture sets the content root before each test and changes it again afterwards. The later tests
 * leave components aside and try file reading, symbolic links and resource paths directly.
 */
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/util/InputFile.h"
#include "engine/util/Utf8.h"

#include "tests/support/SceneFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace Fennel::Test {
namespace {

using namespace Engine;

// Loads by name through the EnumNames specialisation below, or by number. Both must list the same
// values: the unknown-value error quotes the table as "Red, Green".
enum class Shade : int32_t { Red = 0, Green = 1 };

// An element of the records list. It has its own Fields, so an error inside it carries the whole
// pointer, such as records/1/cells/0.
struct Step {
    float time = 0.0f;
    std::vector<Vec2i> cells;
    template <class V>
    void Fields(V& v) {
        v("time", time);
        v("cells", cells);
    }
};

// A component with a field of every kind the loader supports.
struct Everything : Component {
    // These initial values are what a component keeps when the file leaves a field out, so
    // changing one changes what MissingFieldsKeepTheirDefaults must expect.
    bool b = false;
    int32_t i = 0;
    uint32_t u = 0;
    float f = 0.0f;
    std::string s;
    Shade e = Shade::Red;
    Vec2 v2{0.0f};
    Vec2i v2i{0};
    Vec3 v3{0.0f};
    // The identity rotation, with w first. In a template the field is written as Euler angles, not
    // as four numbers.
    Quat q{1.0f, 0.0f, 0.0f, 0.0f};
    Rgba c;
    TemplateRef t;
    // Written in the file as names or paths and resolved once the objects exist, so a component
    // may refer to a child built after it.
    Ref<Everything> other;
    Ref<Transform> tr;
    Ref<SceneObject> obj;
    std::vector<Step> records;
    std::array<int32_t, 3> arr{};
    std::vector<float> floats;

    // What the creation step saw: the fields are set and the references resolved by then.
    static inline std::vector<std::string>* created = nullptr;
    // How many were made, by any build.
    static inline int* made = nullptr;
    // Counts a construction even when the build around it fails later; the first try at
    // bad/WrongType relies on that to see 1.
    Everything() {
        if (made) ++*made;
    }
    // Packs the order of steps into one string: "Root:-7:other" can only appear if i was loaded
    // and the reference resolved before this call. Run too early, it would give "Root:0".
    void OnCreate() override {
        if (created) created->push_back(Object().Name() + ":" + std::to_string(i) + (other ? ":other" : ""));
    }

    // The string is both the key in the JSON and the last part of an error's pointer. A key in the
    // file that is not listed here is an error, so a new member needs a line here before a
    // template can set it.
    template <class V>
    void Fields(V& v) {
        v("b", b);
        v("i", i);
        v("u", u);
        v("f", f);
        v("s", s);
        v("e", e);
        v("v2", v2);
        v("v2i", v2i);
        v("v3", v3);
        v("q", q);
        v("c", c);
        v("t", t);
        v("other", other);
        v("tr", tr);
        v("obj", obj);
        v("records", records);
        v("arr", arr);
        v("floats", floats);
    }
};

}  // namespace
}  // namespace Fennel::Test

// A specialisation must stand in a namespace that encloses the template, so the test namespaces
// close above and open again below. It must also come before the first use that would instantiate
// it for Shade.
template <>
struct Engine::EnumNames<Fennel::Test::Shade> {
    static constexpr EnumEntry entries[] = {{0, "Red"}, {1, "Green"}};
};

namespace Fennel::Test {
namespace {

// Gives each test a scene, the registered component and the test data folder as content root.
class TemplateTest : public SceneFixture {
protected:
    // Runs for each test, so in one process the same name is registered repeatedly. Tests that
    // assert what the library holds also need it to start with nothing held, whatever ran before
    // them.
    TemplateTest() {
        ComponentRegistry::Global().Register<Everything>("Everything");
        TemplateLibrary::Global().SetContentRoot(FENNEL_TEST_DATA_DIR);
        Everything::created = &created;
    }
    // The list dies with this object, before the SceneFixture base is torn down, so the static
    // pointer is cleared first; a later OnCreate would otherwise write to a dead vector.
    ~TemplateTest() override {
        Everything::created = nullptr;
        TemplateLibrary::Global().SetContentRoot(FENNEL_CONTENT_DIR_FOR_TESTS);
    }

    // Gives null both when the library refuses the file and when the build fails, so a test needs
    // one check for either.
    SceneObject* Load(const std::string& path) {
        const Template* t = TemplateLibrary::Global().Load(path);
        return t ? Instantiate(*t) : nullptr;
    }

    // Filled by OnCreate in call order; stays empty as long as no active component has been
    // created.
    std::vector<std::string> created;
};

// Walks one file that sets the root's own properties, the component's fields and a child, then
// checks the references between them.
TEST_F(TemplateTest, EveryFieldKindLoads) {
    SceneObject* root = Load("good/Everything");
    ASSERT_NE(nullptr, root) << (log.Entries().empty() ? "" : log.Entries().back().text);
    EXPECT_EQ("Root", root->Name());
    EXPECT_EQ(3, root->Layer());
    EXPECT_EQ("Player", root->Tag());
    EXPECT_NEAR(1.0f, (root->GetTransform().Forward()).x, 1e-5f);  // yaw 90
    EXPECT_EQ(Vec3(2.0f), root->GetTransform().LocalScale());

    auto* a = root->GetComponent<Everything>();
    ASSERT_NE(nullptr, a);
    EXPECT_TRUE(a->b);
    EXPECT_EQ(-7, a->i);
    EXPECT_EQ(4096u, a->u);
    EXPECT_EQ(0.25f, a->f);
    EXPECT_EQ("hello", a->s);
    EXPECT_EQ(Shade::Green, a->e);
    EXPECT_EQ(Vec2(1.5f, -2.0f), a->v2);
    EXPECT_EQ(Vec2i(3, 4), a->v2i);
    EXPECT_NEAR(1.0f, a->c.r, 1e-6f);
    // An 8-bit channel is divided by 255, so 128 gives about 0.502; 0.5 would fall outside the
    // tolerance.
    EXPECT_NEAR(128.0f / 255.0f, a->c.g, 1e-6f);
    EXPECT_EQ("good/Leaf", a->t.path);
    ASSERT_EQ(2u, a->records.size());
    EXPECT_EQ(Vec2i(1, 0), a->records[0].cells[1]);
    EXPECT_EQ(2.5f, a->records[1].time);
    EXPECT_EQ((std::array<int32_t, 3>{7, 8, 9}), a->arr);
    EXPECT_EQ((std::vector<float>{1, 2, 3}), a->floats);

    // Takes the child only if it carries the component, so the lines after the assertion can use
    // that component without testing for null.
    SceneObject* child = root->GetTransform().Child(0)->Object().GetComponent<Everything>()
                             ? &root->GetTransform().Child(0)->Object()
                             : nullptr;
    ASSERT_NE(nullptr, child);
    // The child is inactive, yet the references below still resolve to it. Its inactivity is also
    // why `created` has a single entry at the end.
    EXPECT_FALSE(child->ActiveSelf());
    EXPECT_EQ(child->GetComponent<Everything>(), a->other.Get());
    EXPECT_EQ(&child->GetTransform(), a->tr.Get());
    EXPECT_EQ(root, a->obj.Get());
    EXPECT_EQ(Shade::Red, child->GetComponent<Everything>()->e) << "enums load by number too";
    // Only the active object's component was created, after its fields were set.
    EXPECT_EQ((std::vector<std::string>{"Root:-7:other"}), created);
}

// The root holds two instances of the same leaf. The first is renamed and moved; the second keeps
// its name and takes field overrides and an extra child. Comparing the two shows that an override
// stays in its own instance.
TEST_F(TemplateTest, NestedInstancesTakeOverridesAndCrossReferences) {
    SceneObject* root = Load("good/Nested");
    ASSERT_NE(nullptr, root);
    ASSERT_EQ(2u, root->GetTransform().ChildCount());
    SceneObject& a = root->GetTransform().Child(0)->Object();
    SceneObject& b = root->GetTransform().Child(1)->Object();
    EXPECT_EQ("LeafA", a.Name());
    EXPECT_EQ(Vec3(5, 0, 0), a.GetTransform().LocalPosition());
    EXPECT_EQ("Leaf", b.Name());

    auto* holder = root->GetComponent<Everything>();
    EXPECT_EQ(a.GetComponent<Everything>(), holder->other.Get()) << "a reference into an instance by path";
    EXPECT_EQ("Tip", holder->tr->Object().Name());
    // Both instances contain a Tip, so the name alone does not tell which one was found; its
    // parent shows that it is the second's.
    EXPECT_EQ(&b, holder->tr->Parent() ? &holder->tr->Parent()->Object() : nullptr);

    auto* bLeaf = b.GetComponent<Everything>();
    EXPECT_EQ("overridden", bLeaf->s);
    EXPECT_EQ(1, bLeaf->i) << "fields not overridden keep the template's values";
    EXPECT_EQ(holder, bLeaf->other.Get()) << "override references resolve in the file that wrote them";
    // The same object is 50 here and 5 in the first instance below: the override must not be
    // written into the template that both are built from.
    EXPECT_EQ(50, b.GetTransform().Child(0)->Object().GetComponent<Everything>()->i);
    // A child added by the instance comes after the template's own children, hence index 1.
    EXPECT_EQ("Extra", b.GetTransform().Child(1)->Object().Name());
    EXPECT_EQ(5, a.GetTransform().Child(0)->Object().GetComponent<Everything>()->i);
}

// Saves a loaded tree, loads that text under another content root and compares the two trees,
// which then live in the same scene.
TEST_F(TemplateTest, SavedTreesLoadBackTheSame) {
    SceneObject* original = Load("good/Everything");
    ASSERT_NE(nullptr, original);
    std::string text = SaveAsTemplate({original});

    std::filesystem::path dir = std::filesystem::temp_directory_path() / "fennel-template-test";
    std::filesystem::create_directories(dir / "good");
    // Field t still names good/Leaf, so the new root gets that file as well. Without
    // overwrite_existing, a copy left by an interrupted run would make copy_file throw.
    std::filesystem::copy_file(std::filesystem::path(FENNEL_TEST_DATA_DIR) / "good/Leaf.json",
                               dir / "good/Leaf.json", std::filesystem::copy_options::overwrite_existing);
    // The temporary stream closes at the end of the statement, so the text is on disk before Load
    // reads it.
    std::ofstream(dir / "Saved.json") << text;
    TemplateLibrary::Global().SetContentRoot(dir);
    SceneObject* copy = Load("Saved");
    ASSERT_NE(nullptr, copy) << text;

    auto* a = original->GetComponent<Everything>();
    auto* b = copy->GetComponent<Everything>();
    // Comparing the saved text covers whatever the format writes, including fields that have no
    // check of their own below.
    EXPECT_EQ(SaveAsTemplate({original}), SaveAsTemplate({copy})) << "a second round trip changes nothing";
    EXPECT_EQ(a->s, b->s);
    EXPECT_EQ(a->records.size(), b->records.size());
    EXPECT_EQ(a->records[0].cells, b->records[0].cells);
    // Rotations pass through Euler angles and text, so they are compared by the angle between them
    // rather than bit for bit.
    EXPECT_NEAR(0.0f, Angle(a->q, b->q), 1e-3f);
    ASSERT_TRUE(b->other);
    // The original is still in the scene with the same names. A reference must lead into the
    // copy's own tree, not back to the original.
    EXPECT_EQ(&copy->GetTransform().Child(0)->Object(), b->other.Object());
    EXPECT_EQ(copy, b->obj.Get());
    EXPECT_EQ(original->GetTransform().LocalPosition(), copy->GetTransform().LocalPosition());
    std::filesystem::remove_all(dir);
}

// Puts each broken file through both ValidateFile, which returns the errors, and the normal load,
// which must give null and leave the scene as it was.
TEST_F(TemplateTest, EachBrokenFileGivesOneErrorNamingFileAndPointer) {
    struct Case {
        const char* file;
        const char* expected;  // a fragment of the one error
    };
    const Case cases[] = {
        {"bad/Malformed", "bad/Malformed.json: malformed JSON: parse error at line 4"},
        {"bad/UnknownType",
         "bad/UnknownType.json: /objects/0/components/0/type: unknown component type 'Nope'"},
        {"bad/UnknownField", "bad/UnknownField.json: /objects/0/components/0/bogus: unknown field 'bogus'"},
        {"bad/WrongType",
         "bad/WrongType.json: /objects/0/components/0/i: expected a 32-bit integer, got a string"},
        {"bad/DanglingRef",
         "bad/DanglingRef.json: /objects/0/components/0/other: reference 'ghost' names nothing"},
        {"bad/MissingTemplate",
         "bad/MissingTemplate.json: /objects/0/children/0/instance: template 'missing/Thing' not found"},
        {"bad/SelfA",
         "/objects/0/children/0/instance: template 'bad/SelfA' includes itself (bad/SelfA -> bad/SelfB -> "
         "bad/SelfA)"},
        {"bad/NestedElement",
         "bad/NestedElement.json: /objects/0/components/0/records/1/cells/0: expected [x, y] with two "
         "integers"},
        {"bad/UnknownEnum", "/objects/0/components/0/e: unknown value \"Purple\" (one of: Red, Green)"},
        {"bad/BadTemplateField",
         "/objects/0/components/0/t: template path '../../etc/passwd' is not a resource path"},
    };
    for (const Case& c : cases) {
        // ValidateFile takes a file path with its extension, whereas Load takes a resource path
        // without one.
        std::vector<std::string> errors =
            ValidateFile(std::string(FENNEL_TEST_DATA_DIR) + "/" + c.file + ".json");
        // Exactly one error: a fault must not set off others after it, such as an unknown type
        // followed by complaints about its fields.
        ASSERT_EQ(1u, errors.size()) << c.file << (errors.empty() ? "" : ": " + errors[0]);
        EXPECT_NE(std::string::npos, errors[0].find(c.expected)) << errors[0];

        size_t before = scene.ObjectCount();
        EXPECT_EQ(nullptr, Load(c.file)) << c.file;
        // Runs a frame before counting, so that any destruction put off until the frame's end has
        // taken effect.
        Frames(1);
        EXPECT_EQ(before, scene.ObjectCount()) << c.file << ": nothing is half-instantiated";
    }
    EXPECT_TRUE(created.empty());
    // The counterpart to the cases above: a good file with instances and overrides gives no
    // errors.
    EXPECT_TRUE(ValidateFile(std::string(FENNEL_TEST_DATA_DIR) + "/good/Nested.json").empty());
}

// A level used to be built twice on its first load: once out of sight to check
// it, then for real. The real build checks it now, and finds the same errors.
TEST_F(TemplateTest, AFirstInstanceIsCheckedByItsOwnBuildAndABrokenOneIsNotBuiltAgain) {
    int made = 0;
    // Points at a local, so it must be cleared again before the test returns; later constructions
    // would write through it.
    Everything::made = &made;
    ASSERT_NE(nullptr, Instantiate(TemplateRef{"good/Everything"}));
    EXPECT_EQ(2, made) << "its two components, built once";
    made = 0;
    // The instance built above has already checked this template, so Load has nothing left to
    // build and the count stays 0.
    const Template* t = TemplateLibrary::Global().Load("good/Everything");
    ASSERT_NE(nullptr, t);
    EXPECT_TRUE(t->Checked() && t->Valid());
    EXPECT_EQ(0, made) << "known to be valid: not built again to check";
    ASSERT_NE(nullptr, Instantiate(TemplateRef{"good/Everything"}));
    EXPECT_EQ(2, made);

    const size_t before = scene.ObjectCount();
    const char* error =
        "bad/WrongType.json: /objects/0/components/0/i: expected a 32-bit integer, got a string";
    for (int attempt = 0; attempt < 2; ++attempt) {
        made = 0;
        EXPECT_EQ(nullptr, Instantiate(TemplateRef{"bad/WrongType"}));
        // The first attempt has to build to find the error, and makes one component on the way.
        // The second is refused from the remembered result and makes none.
        EXPECT_EQ(attempt == 0 ? 1 : 0, made) << "attempt " << attempt;
        Frames(1);
        EXPECT_EQ(before, scene.ObjectCount()) << "nothing is half-instantiated";
    }
    EXPECT_EQ(1u, log.Count(LogLevel::Error, error)) << "logged once, as Load logs it";
    // Load also uses the remembered result: null again, and the log still holds the one entry from
    // the first attempt.
    EXPECT_EQ(nullptr, TemplateLibrary::Global().Load("bad/WrongType"));
    EXPECT_EQ(1u, log.Count(LogLevel::Error, error));
    Everything::made = nullptr;
}

// Empty: it exists only because a routine is started on a component.
struct Host : Component {};

// A level's files are read during the fade before its load.
TEST_F(TemplateTest, ReadingAheadKeepsWhatATemplateNamesAndBuildsNothing) {
    TemplateLibrary& library = TemplateLibrary::Global();
    // If either were already held, the checks after the routine would prove nothing.
    ASSERT_FALSE(library.Holds("good/Nested"));
    ASSERT_FALSE(library.Holds("good/Leaf"));
    int made = 0;
    Everything::made = &made;
    const size_t before = scene.ObjectCount();
    // The routine advances with the frames, so the three frames after this line are what carry the
    // reading out.
    Make("host").AddComponent<Host>().StartRoutine(ReadAhead(TemplateRef{"good/Nested"}));
    Frames(3);
    EXPECT_TRUE(library.Holds("good/Nested"));
    EXPECT_TRUE(library.Holds("good/Leaf")) << "the instance it names";
    EXPECT_EQ(0, made);
    EXPECT_EQ(before + 1, scene.ObjectCount()) << "the host only";
    std::string error;
    // Parse gives the template without building it, so it is still unchecked here, whereas Load
    // returns one that has been checked.
    const Template* nested = library.Parse("good/Nested", error);
    ASSERT_NE(nullptr, nested);
    EXPECT_FALSE(nested->Checked());
    // Listed once, although two of the root's children are instances of it.
    EXPECT_EQ((std::vector<std::string>{"good/Leaf"}), library.NamedIn(*nested));
    // The name of a missing template is passed over.
    const Template* missing = library.Parse("bad/MissingTemplate", error);
    ASSERT_NE(nullptr, missing);
    EXPECT_TRUE(library.NamedIn(*missing).empty());
    EXPECT_TRUE(log.Entries().empty());
    Everything::made = nullptr;
}

// One level and the small differences of another: an override may move an object of the instance.
TEST_F(TemplateTest, AnOverrideMovesAnObjectOfTheInstanceOverItsOwnPose) {
    // Both overrides name the same object. The first sets only the position, the second only the
    // scale and a field, so position (1, 2, 3), scale (2, 2, 2) and i = 7 must all hold together
    // at the end.
    std::unique_ptr<Template> t = TemplateLibrary::Global().LoadText(
        R"({"objects": [{"instance": "good/Leaf", "overrides": [
              {"path": "Tip", "transform": {"position": [1, 2, 3]}},
              {"path": "Tip", "component": "Everything", "transform": {"scale": [2, 2, 2]}, "fields": {"i": 7}}]}]})",
        "moved.json");
    ASSERT_TRUE(t->Valid()) << (t->Errors().empty() ? "" : t->Errors()[0]);
    SceneObject* root = Instantiate(*t);
    ASSERT_NE(nullptr, root);
    Transform* tip = root->GetTransform().Children().front();
    EXPECT_EQ(Vec3(1, 2, 3), tip->LocalPosition());
    EXPECT_EQ(Vec3(2, 2, 2), tip->LocalScale()) << "a later override starts from the pose the first one left";
    EXPECT_EQ(7, tip->Object().GetComponent<Everything>()->i);

    // LoadText returns a template even when the text is at fault, so its errors can be read from
    // it; Load gives null instead. The pointer counts overrides from 0.
    std::unique_ptr<Template> bad = TemplateLibrary::Global().LoadText(
        R"({"objects": [{"instance": "good/Leaf", "overrides": [{"path": "Tip", "transform": {"position": [1, 2]}}]}]})",
        "bad.json");
    ASSERT_EQ(1u, bad->Errors().size());
    EXPECT_NE(std::string::npos,
              bad->Errors()[0].find("/objects/0/overrides/0/transform/position: expected [x, y, z]"))
        << bad->Errors()[0];
}

// good/Leaf sets none of the fields checked here, so they must still have the values from their
// declarations.
TEST_F(TemplateTest, MissingFieldsKeepTheirDefaults) {
    SceneObject* root = Load("good/Leaf");
    ASSERT_NE(nullptr, root);
    auto* leaf = root->GetComponent<Everything>();
    EXPECT_FALSE(leaf->b);
    EXPECT_EQ(0.0f, leaf->f);
    EXPECT_TRUE(leaf->records.empty());
    EXPECT_FALSE(leaf->other);
}

// Text from outside within stated limits: each case one error, saying which limit.
TEST_F(TemplateTest, DataBeyondTheLimitsIsRefusedWithTheLimit) {
    // Puts the given text straight after the comma that follows the type, so it must be one or
    // more complete members, such as "f": 1e308.
    auto component = [](const std::string& fields) {
        return R"({"objects": [{"name": "o", "components": [{"type": "Everything", )" + fields + "}]}]}";
    };
    struct Case {
        std::string text;
        const char* expected;
    };
    // The numbers probe the range from two sides: 1e308 fits a double but overflows a float, while
    // -2e6 is an ordinary float that is merely out of bounds. The 100 brackets exceed the depth
    // limit of 64.
    const Case cases[] = {
        {"{\"objects\": " + std::string(100, '[') + std::string(100, ']') + "}", "nested more than 64 deep"},
        {component(R"("f": 1e308)"),
         "/objects/0/components/0/f: expected a number between -1000000 and 1000000"},
        {component(R"("f": -2e6)"),
         "/objects/0/components/0/f: expected a number between -1000000 and 1000000"},
        {component(R"("v3": [0, 1e39, 0])"),
         "/objects/0/components/0/v3: expected [x, y, z] with three numbers between"},
        {component(R"("q": [1e30, 0, 0])"), "/objects/0/components/0/q: expected Euler angles"},
        // The parser quotes the bytes at fault; the message stays valid UTF-8.
        {"{\"objects\": [{\"name\": \"\xff\"}]}", "ill-formed UTF-8"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Template> t = TemplateLibrary::Global().LoadText(c.text, "limits.json");
        ASSERT_EQ(1u, t->Errors().size()) << c.expected;
        EXPECT_NE(std::string::npos, t->Errors()[0].find(c.expected)) << t->Errors()[0];
        EXPECT_TRUE(IsValidUtf8(t->Errors()[0]));
    }
    // Each round opens an object and an array and closes neither, so the depth is 2 + 2n and
    // passes 64 at the 32nd of 300 rounds. Either fault makes the text invalid, so only that is
    // checked.
    std::string deepObjects = R"({"objects": [)";
    for (int i = 0; i < 300; ++i)
        deepObjects += R"({"instance": "good/Leaf", "children": [)";
    std::unique_ptr<Template> nested = TemplateLibrary::Global().LoadText(deepObjects, "deep.json");
    EXPECT_FALSE(nested->Valid()) << "unbalanced, and too deep";
}

TEST_F(TemplateTest, FilesFromOutsideAreReadOnlyWhenRegularAndSmallEnough) {
    // The process id keeps two test runs at the same time apart; the removal clears what an
    // earlier process with the same id may have left.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fennel-input-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "folder");
    std::ofstream(dir / "small.txt") << "twelve bytes";
    ::mkfifo((dir / "pipe").c_str(), 0600);
    struct Case {
        std::filesystem::path file;
        size_t limit;
        const char* expected;  // empty: read
    };
    // The limit is inclusive: 12 bytes pass at 12 and fail at 11. The kind of file has to be
    // checked before reading, since opening a pipe with no writer blocks and /dev/zero never ends.
    const Case cases[] = {
        {dir / "small.txt", 12, ""},
        {dir / "small.txt", 11, "the file is 12 bytes; at most 11 bytes is read"},
        {dir / "folder", 100, "is not a regular file (a directory)"},
        {dir / "pipe", 100, "is not a regular file (a pipe)"},
        {"/dev/zero", 100, "is not a regular file (a character device)"},
        {dir / "absent", 100, "cannot be read (No such file or directory)"},
    };
    for (const Case& c : cases) {
        std::string bytes, error;
        bool read = ReadInputFile(c.file, c.limit, bytes, error);
        EXPECT_EQ(std::string(c.expected).empty(), read) << c.file;
        EXPECT_NE(std::string::npos, error.find(c.expected)) << c.file << ": " << error;
        if (read) {
            EXPECT_EQ("twelve bytes", bytes);
        }
    }
    std::filesystem::remove_all(dir);
}

// Two links sit in the content folder: one leads to a file beside that folder, the other to a
// neighbour inside it. Only the second may be used.
TEST_F(TemplateTest, SymbolicLinksMustLeadInsideTheContentFolder) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fennel-links-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "content/levels");
    std::ofstream(dir / "content/levels/Real.json") << R"({"objects": [{"name": "Real"}]})";
    std::ofstream(dir / "Outside.json") << R"({"objects": [{"name": "Outside"}]})";
    std::filesystem::create_symlink(dir / "Outside.json", dir / "content/levels/Out.json");
    // A relative target is resolved from the link's own folder, so this one means
    // content/levels/Real.json.
    std::filesystem::create_symlink("Real.json", dir / "content/levels/Alias.json");
    // A library of its own, so the global one keeps the root that the fixture set.
    TemplateLibrary library(dir / "content");
    std::string error;
    EXPECT_FALSE(library.Exists("levels/Out", error));
    EXPECT_NE(std::string::npos, error.find("leads outside the content folder")) << error;
    // Takes the name with its extension and answers a refusal with an empty path.
    EXPECT_TRUE(library.InsideContent("levels/Out.json", error).empty());
    EXPECT_TRUE(library.Exists("levels/Alias", error)) << error;
    // Load must refuse the link by itself, without the caller asking Exists first.
    EXPECT_EQ(nullptr, library.Load("levels/Out"));
    ASSERT_NE(nullptr, library.Load("levels/Alias"));
    std::filesystem::remove_all(dir);
}

TEST_F(TemplateTest, ResourcePathsCannotLeaveTheContentFolder) {
    // Judged on the text alone, so none of these needs to exist. They cover parent and
    // current-folder parts, a leading or trailing slash, an empty part, a backslash, a space and
    // the empty path.
    for (const char* path : {"../x", "/etc/passwd", "a/../b", "a//b", "a\\b", "", "a/", "a b", "./a"}) {
        EXPECT_FALSE(TemplateLibrary::IsSafeResourcePath(path)) << path;
    }
    // A dot within a name is allowed, as in a-b_c.d; it is a part made only of dots that is
    // refused above.
    for (const char* path : {"FennelHC/CanvasFade", "levels/Level01", "a-b_c.d"}) {
        EXPECT_TRUE(TemplateLibrary::IsSafeResourcePath(path)) << path;
    }
}

}  // namespace
}  // namespace Fennel::Test

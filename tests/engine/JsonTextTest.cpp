/*
 * Compares two ways of writing a record as JSON: a direct writer that fills a given string, and
 * the general one built on the JSON library. Each record lists its members through a Fields
 * template, so both writers visit the same names in the same order. The direct writer returns
 * false for records it does not handle, and the caller then has to use the general one.
 */
#include "engine/scene/JsonText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Fennel::Test {
namespace {

struct Inner {
    int32_t a = 1;
    bool b = true;
    template <class V>
    void Fields(V& v) {
        v("a", a);
        v("b", b);
    }
};

struct Whole {
    int32_t n = -7;
    uint32_t u = 4294967295u;
    bool flag = false;
    std::vector<int32_t> list{3, 1, 2};
    std::vector<int32_t> none;
    Inner inner;
    // The lowest int32_t is spelled as a difference because 2147483648 does not fit an int before
    // the minus sign is applied.
    std::vector<Inner> inners{Inner{}, Inner{-2147483647 - 1, false}};
    template <class V>
    void Fields(V& v) {
        v("n", n);
        v("u", u);
        v("flag", flag);
        v("list", list);
        v("none", none);
        v("inner", inner);
        v("inners", inners);
    }
};

struct WithFloat {
    int32_t n = 1;
    float f = 0.5f;
    template <class V>
    void Fields(V& v) {
        v("n", n);
        v("f", f);
    }
};

struct WithText {
    std::string s = "a\"b";
    template <class V>
    void Fields(V& v) {
        v("s", s);
    }
};

struct Repeated {
    int32_t a = 1, b = 2;
    template <class V>
    void Fields(V& v) {
        v("x", a);
        v("x", b);
    }
};

// Wraps the record's Fields in a callback; a true result means that out holds the whole text.
template <class T>
bool Into(T& record, std::string& out) {
    return Engine::ToJsonTextInto([&](Engine::FieldVisitor& v) { record.Fields(v); }, out);
}

TEST(JsonTextTest, TheDirectWriterGivesTheLibrarysTextOrLeavesTheRecordToIt) {
    Whole whole;
    // Old content shows that the writer replaces the string and does not append to it.
    std::string out = "left over from before";
    ASSERT_TRUE(Into(whole, out));
    EXPECT_EQ(Engine::ToJsonText(whole), out);
    EXPECT_EQ(R"({"n":-7,"u":4294967295,"flag":false,"list":[3,1,2],"none":[],"inner":{"a":1,"b":true},)"
              R"("inners":[{"a":1,"b":true},{"a":-2147483648,"b":false}]})",
              out);

    // Floats, texts and a repeated name are written by the library, which formats,
    // escapes and merges them its own way.
    WithFloat withFloat;
    WithText withText;
    Repeated repeated;
    EXPECT_FALSE(Into(withFloat, out));
    EXPECT_FALSE(Into(withText, out));
    EXPECT_FALSE(Into(repeated, out));
    // Both members are named x, so the later value 2 replaces 1.
    EXPECT_EQ(R"({"x":2})", Engine::ToJsonText(repeated));
}

}  // namespace
}  // namespace Fennel::Test

/*
 * Turns the command line into a name-to-value map once, in the constructor; the getters then look
 * names up in it and fall back to a default. UseContent applies the chosen folder to the
 * process-wide template library.
 */
#include "bench/BenchOptions.h"

#include "engine/log/Log.h"
#include "engine/scene/Template.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace Fennel::Bench {

BenchOptions::BenchOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.size() < 3 || arg.substr(0, 2) != "--") {
            std::fprintf(stderr, "%s: unexpected '%s' (options are --name value)\n", argv[0], argv[i]);
            std::exit(2);
        }
        const std::string key(arg.substr(2));
        // A flag without a value reads as "1".
        const bool valued = i + 1 < argc && std::string_view(argv[i + 1]).substr(0, 2) != "--";
        // Takes the value along with its flag by advancing i, and a repeated flag overwrites the
        // earlier one. "--runs --content x" stores runs as 1 and content as x.
        values_.insert_or_assign(key, std::string(valued ? argv[++i] : "1"));
    }
}

std::filesystem::path BenchOptions::Content() const {
    return Get("content", FENNEL_SOURCE_DIR "/content");
}

std::filesystem::path BenchOptions::Solutions() const {
    // Without --solutions this follows --content.
    return Get("solutions", Content().string());
}

int BenchOptions::Runs(int fallback) const {
    return Has("runs") ? std::atoi(Get("runs").c_str()) : fallback;
}

std::string BenchOptions::Get(const std::string& name, const std::string& fallback) const {
    auto it = values_.find(name);
    return it == values_.end() ? fallback : it->second;
}

void UseContent(const std::filesystem::path& content) {
    Engine::Log::SetStderrEnabled(false);
    Engine::TemplateLibrary::Global().SetContentRoot(content);
}

}  // namespace Fennel::Bench

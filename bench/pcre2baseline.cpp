// lumaquest-pcre2-baseline: the page pipeline done with PCRE2 and its JIT, the fastest
// backtracking engine a user would reach for, as a baseline for bench/compare. It is never
// linked into the program: PCRE2 backtracks, so a hostile page can take it exponential time.
//   lumaquest-pcre2-baseline fields BODY ROWS PAGECOUNT
//       the page count, then id, name, size and downloads of every hit, tab-separated (UTF-8)
//   lumaquest-pcre2-baseline time BODY ROWS PAGECOUNT REPETITIONS
//       the median CPU seconds per page over REPETITIONS rounds of about half a second each
// BODY is the page's body bytes, ROWS and PAGECOUNT files holding the two patterns (UTF-8).
// Both patterns are compiled once with PCRE2_UTF | PCRE2_CASELESS (| PCRE2_MULTILINE for the
// hit pattern) and JIT-compiled; each page then finds the pager's last match and copies fields
// 1, 2, 5 and 6 of every hit out, as the program's own pipeline does.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Hit {
    std::string id, name, size, downloads;
};

struct Code {
    std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)> code{nullptr, pcre2_code_free};
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data{nullptr,
                                                                             pcre2_match_data_free};
};

std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Code Compile(const std::string& pattern, std::uint32_t options) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    Code code;
    code.code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                  options, &error, &offset, nullptr));
    if (!code.code) {
        std::fprintf(stderr, "pcre2: pattern rejected at %zu (error %d)\n", offset, error);
        std::exit(1);
    }
    if (pcre2_jit_compile(code.code.get(), PCRE2_JIT_COMPLETE) != 0) {
        std::fprintf(stderr, "pcre2: no JIT on this machine\n");
        std::exit(1);
    }
    code.data.reset(pcre2_match_data_create_from_pattern(code.code.get(), nullptr));
    return code;
}

std::string Group(std::string_view text, const PCRE2_SIZE* ovector, int group, int found) {
    if (group >= found || ovector[2 * group] == PCRE2_UNSET) return {};
    return std::string(
        text.substr(ovector[2 * group], ovector[2 * group + 1] - ovector[2 * group]));
}

// The pipeline on one page: every match of a pattern from left to right.
template <typename Each>
void ForEachMatch(const Code& code, std::string_view text, Each each) {
    PCRE2_SIZE from = 0;
    while (from <= text.size()) {
        const int found =
            pcre2_jit_match(code.code.get(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                            from, 0, code.data.get(), nullptr);
        if (found <= 0) break;
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(code.data.get());
        each(ovector, found);
        from = ovector[1] > ovector[0] ? ovector[1] : ovector[1] + 1;
    }
}

int PageCount(const Code& pager, std::string_view text) {
    int count = 0;
    ForEachMatch(pager, text, [&](const PCRE2_SIZE* ovector, int found) {
        count = std::atoi(Group(text, ovector, 1, found).c_str());
    });
    return count == 0 ? 1 : count;
}

std::vector<Hit> Hits(const Code& rows, std::string_view text) {
    std::vector<Hit> hits;
    ForEachMatch(rows, text, [&](const PCRE2_SIZE* ovector, int found) {
        hits.push_back(Hit{Group(text, ovector, 1, found), Group(text, ovector, 2, found),
                           Group(text, ovector, 5, found), Group(text, ovector, 6, found)});
    });
    return hits;
}

double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fputs(
            "usage: lumaquest-pcre2-baseline fields|time BODY ROWS PAGECOUNT [REPETITIONS]\n",
            stderr);
        return 2;
    }
    const std::string_view command = argv[1];
    const std::string body = ReadFile(argv[2]);
    const std::string_view text = std::string_view(body).substr(0, body.find('\0'));
    const Code rows = Compile(ReadFile(argv[3]), PCRE2_UTF | PCRE2_CASELESS | PCRE2_MULTILINE);
    const Code pager = Compile(ReadFile(argv[4]), PCRE2_UTF | PCRE2_CASELESS);
    if (command == "fields") {
        std::printf("%d\n", PageCount(pager, text));
        for (const Hit& hit : Hits(rows, text)) {
            std::printf("%s\t%s\t%s\t%s\n", hit.id.c_str(), hit.name.c_str(), hit.size.c_str(),
                        hit.downloads.c_str());
        }
        return 0;
    }
    if (command != "time" || argc != 6) return 2;
    const int repetitions = std::max(1, std::atoi(argv[5]));
    // Passes per repetition for about half a second of work.
    const double start = CpuSeconds();
    std::size_t sink = 0;
    int passes = 0;
    while (CpuSeconds() - start < 0.1 || passes < 3) {
        sink += static_cast<std::size_t>(PageCount(pager, text)) + Hits(rows, text).size();
        ++passes;
    }
    passes *= 5;
    std::vector<double> perPass;
    for (int r = 0; r < repetitions; ++r) {
        const double begin = CpuSeconds();
        for (int p = 0; p < passes; ++p) {
            sink += static_cast<std::size_t>(PageCount(pager, text)) + Hits(rows, text).size();
        }
        perPass.push_back((CpuSeconds() - begin) / passes);
    }
    std::sort(perPass.begin(), perPass.end());
    std::printf("{\"cpu_s\": %.9f, \"passes\": %d, \"version\": \"%d.%d\", \"sink\": %zu}\n",
                perPass[perPass.size() / 2], passes, PCRE2_MAJOR, PCRE2_MINOR, sink);
    return 0;
}

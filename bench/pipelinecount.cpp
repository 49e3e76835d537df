// lumaquest-pipeline-count: the page pipeline 20 times over the 1 000-hit page and nothing else,
// for counting instructions with callgrind (repeatable whatever else the machine is doing).
#include <cstdio>
#include <string>
#include <utility>

#include "bench/benchpages.h"
#include "regex/regexobject.h"
#include "search/sharesite.h"

int main() {
    lq::Bytes body = lq::ToBytes(lq::bench::ResultPageWithHits(1000));
    lq::RegexObject regex;
    std::size_t found = 0;
    for (int i = 0; i < 20; ++i) {
        lq::SitePage text = lq::ReadSitePage(std::move(body));
        found += static_cast<std::size_t>(lq::ExtractPageCount(regex, text));
        found += lq::ExtractResults(regex, text).size();
        body = std::move(text.body);
    }
    std::printf("%zu\n", found);  // 20 × (page count + hits): the work was done
    return 0;
}

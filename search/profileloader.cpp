// The site profile loader. A profile is hostile input like a page: it is bounded in size, every
// key is checked against the known ones, every pattern is compiled once here, and what is wrong
// is said with the place it stands, all of it in one go.
#include "search/profileloader.h"

// Header-only, without exceptions (a parse error comes back as a value) and without the wide
// string overloads, so the Windows build takes the same header as it is.
#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_WINDOWS_COMPAT 0
#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <span>
#include <utility>

#include "regex/regexobject.h"
#include "search/openresult.h"
#include "text/codepage.h"

namespace lq {

const std::string& BuiltInProfileText();  // search/builtinprofile.cpp, made from its file

namespace {

// The highest format this reader takes. The check below reports a larger number, and Integer's
// lower bound of 1 refuses zero and negatives.
constexpr int kFormat = 1;
// Compared byte for byte by Encoding, so "UTF-8" or "GBK" in capitals is refused.
constexpr std::string_view kUtf8Name = "utf-8";
constexpr std::string_view kGbkName = "gbk";

// The known keys of each table, for CheckKeys. They are also the candidates it draws its "did you
// mean" suggestions from.
constexpr std::array<std::string_view, 6> kTopKeys = {"format", "name", "site",
                                                      "search", "open", "hot"};
constexpr std::array<std::string_view, 3> kSiteKeys = {"links", "request_delay_ms",
                                                       "page_encoding"};
constexpr std::array<std::string_view, 9> kSearchKeys = {
    "address", "keyword_encoding", "first_page", "page_count", "max_pages",
    "row",     "decode_entities",  "strip_tags", "fields"};
constexpr std::array<std::string_view, 5> kFieldKeys = {"name", "id", "address", "size",
                                                        "downloads"};
constexpr std::array<std::string_view, 3> kOpenKeys = {"go_address", "go_target", "go_marker"};
constexpr std::array<std::string_view, 3> kHotKeys = {"address", "title", "title_group"};

// Levenshtein distance kept in one row. Before row[j] is overwritten, it still holds the previous
// row's value, and diagonal holds the previous row's row[j-1]. Example: "adress" against "address"
// gives 1, one insertion.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The phrase used after "not" in wrong-type messages. Every type that TOML leaves besides these
// six falls to the date and time wording.
std::string_view TypeName(const toml::node& node) {
    switch (node.type()) {
        case toml::node_type::table:
            return "a table";
        case toml::node_type::array:
            return "an array";
        case toml::node_type::string:
            return "a string";
        case toml::node_type::integer:
            return "an integer";
        case toml::node_type::floating_point:
            return "a number with a fraction";
        case toml::node_type::boolean:
            return "true or false";
        default:
            return "a date or time";
    }
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A leading flag group that only sets "i" and "m" becomes the options it stands for.
ProfilePattern PatternWithOptions(std::string_view utf8) {
    ProfilePattern pattern;
    // Example: "(?im)abc" gives flags "im", so caseSensitive is false, multiline is true, and the
    // pattern is "abc". "(?i)x" sets multiline false. "(?s)x", "(?)x" and a prefix with no ")" are
    // left whole, and the defaults stay.
    if (utf8.starts_with("(?")) {
        const std::size_t close = utf8.find(')');
        const std::string_view flags =
            close == std::string_view::npos ? std::string_view{} : utf8.substr(2, close - 2);
        if (!flags.empty() && flags.find_first_not_of("im") == std::string_view::npos) {
            pattern.caseSensitive = flags.find('i') == std::string_view::npos;
            pattern.multiline = flags.find('m') != std::string_view::npos;
            utf8.remove_prefix(close + 1);
        }
    }
    // Stored as GBK because pages are matched as GBK. Pattern has already checked that the text
    // survives that conversion.
    pattern.gbk = Utf8ToGbk(utf8);
    return pattern;
}

// Collects every problem with its place rather than stopping at the first. Each reader reports on
// its own failure and returns nothing, so the caller goes on and all faults come out in one pass.
class Checker {
public:
    explicit Checker(std::string_view fileName) : file_(fileName) {}

    void Problem(const toml::source_region& where, const std::string& message) {
        // A position of 0 (no place known) is shown as 1, so every line reads file:line:column.
        const std::uint32_t line = where.begin.line == 0 ? 1u : where.begin.line;
        const std::uint32_t column = where.begin.column == 0 ? 1u : where.begin.column;
        // One line each, whatever the message quotes from the file.
        std::string oneLine = message;
        for (char& c : oneLine) {
            if (c == '\n' || c == '\r' || c == '\t') c = ' ';
        }
        problems_.push_back(
            {line, column,
             file_ + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + oneLine});
    }
    // In the order they stand in the file.
    std::vector<std::string> TakeProblems() {
        // Stable, so two problems at the same place keep the order in which they were found.
        std::stable_sort(problems_.begin(), problems_.end(), [](const Found& a, const Found& b) {
            return std::pair(a.line, a.column) < std::pair(b.line, b.column);
        });
        std::vector<std::string> lines;
        for (Found& found : problems_) lines.push_back(std::move(found.text));
        problems_.clear();
        return lines;
    }
    bool Clean() const { return problems_.empty(); }

    // Every key of table must be one of known; tableName is how the file names it.
    void CheckKeys(const toml::table& table, std::span<const std::string_view> known,
                   std::string_view tableName) {
        // Each unknown key is reported once. It gets the nearest known key as a suggestion when
        // one is within two edits. On a tie, the earlier key in known wins, since only a strictly
        // smaller distance replaces it.
        for (auto&& [key, node] : table) {
            const std::string_view name = key.str();
            if (std::find(known.begin(), known.end(), name) != known.end()) continue;
            std::string message = "unknown key " + Quoted(name);
            if (!tableName.empty()) message += " in [" + std::string(tableName) + "]";
            std::string_view closest;
            std::size_t best = 3;  // farther than two edits is no likely typing slip
            for (std::string_view candidate : known) {
                // A key cut short ("request_delay") is as likely a slip as a mistyped one.
                const bool cutShort = name.size() >= 4 && candidate.starts_with(name);
                const std::size_t distance = cutShort ? 1 : EditDistance(name, candidate);
                // The size bound keeps a short key from being offered when every letter differs.
                // For example, "ab" against "id" is distance 2, which is not below max(2, 2), so
                // nothing is offered.
                if (distance < best && distance < std::max<std::size_t>(candidate.size(), 2)) {
                    best = distance;
                    closest = candidate;
                }
            }
            if (!closest.empty()) message += "; did you mean " + Quoted(closest) + "?";
            Problem(key.source(), message);
        }
    }

    // The table at key, or nothing (said when required); tableName is its full name.
    const toml::table* Table(const toml::table& parent, std::string_view key,
                             std::string_view tableName, bool required) {
        // An absent table is reported at its parent's place, since it has none of its own.
        const toml::node* node = parent.get(key);
        if (node == nullptr) {
            if (required) {
                Problem(parent.source(), "missing table [" + std::string(tableName) + "]");
            }
            return nullptr;
        }
        if (const toml::table* table = node->as_table()) return table;
        Problem(node->source(),
                Quoted(key) + " must be a table, not " + std::string(TypeName(*node)));
        return nullptr;
    }

    // A key that is present but not a string is reported and yields nothing. An absent key is
    // reported only when required.
    std::optional<std::string> String(const toml::table& table, std::string_view key,
                                      std::string_view tableName, bool required) {
        const toml::node* node = Present(table, key, tableName, required);
        if (node == nullptr) return std::nullopt;
        if (const auto* value = node->as_string()) return value->get();
        WrongType(*node, key, "a string");
        return std::nullopt;
    }

    // Both bounds are inclusive. Example: request_delay_ms = 70000 is reported as "must be from 0
    // to 60000, not 70000".
    std::optional<std::int64_t> Integer(const toml::table& table, std::string_view key,
                                        std::string_view tableName, bool required,
                                        std::int64_t lowest, std::int64_t highest) {
        const toml::node* node = Present(table, key, tableName, required);
        if (node == nullptr) return std::nullopt;
        const auto* value = node->as_integer();
        if (value == nullptr) {
            WrongType(*node, key, "an integer");
            return std::nullopt;
        }
        if (value->get() < lowest || value->get() > highest) {
            Problem(node->source(), Quoted(key) + " must be from " + std::to_string(lowest) +
                                        " to " + std::to_string(highest) + ", not " +
                                        std::to_string(value->get()));
            return std::nullopt;
        }
        return value->get();
    }

    // Never required. An absent or wrong-typed key yields nothing, and callers then use false.
    std::optional<bool> Boolean(const toml::table& table, std::string_view key) {
        const toml::node* node = table.get(key);
        if (node == nullptr) return std::nullopt;
        if (const auto* value = node->as_boolean()) return value->get();
        WrongType(*node, key, "true or false");
        return std::nullopt;
    }

    std::optional<SiteEncoding> Encoding(const toml::table& table, std::string_view key) {
        const std::optional<std::string> name = String(table, key, {}, false);
        if (!name) return std::nullopt;
        if (*name == kUtf8Name) return SiteEncoding::kUtf8;
        if (*name == kGbkName) return SiteEncoding::kGbk;
        // table.get(key) is non-null here because String found a string at key.
        Problem(table.get(key)->source(),
                Quoted(key) + " must be \"utf-8\" or \"gbk\", not " + Quoted(*name));
        return std::nullopt;
    }

    // A pattern RE2 takes, holding only characters the pages can be matched with; groups
    // receives its capturing groups. minimumGroups: the groups the key needs.
    std::optional<ProfilePattern> Pattern(const toml::table& table, std::string_view key,
                                          std::string_view tableName, bool required, int* groups,
                                          int minimumGroups) {
        // The checks run in order: type, GBK round trip, RE2 compilation, then group count. The
        // first failure is the only one reported for this key.
        const std::optional<std::string> text = String(table, key, tableName, required);
        if (!text) return std::nullopt;
        const toml::source_region& where = table.get(key)->source();
        // Pages are matched as GBK text: a character GBK lacks could never match.
        if (GbkToUtf8(Utf8ToGbk(*text)) != *text) {
            Problem(where, Quoted(key) +
                               " holds a character that GBK text cannot hold, which no "
                               "page can match");
            return std::nullopt;
        }
        int count = 0;
        // RE2 sees the UTF-8 text with any flag prefix still on it. The prefix is taken off only
        // afterwards, in PatternWithOptions.
        if (const std::string refused = PatternProblem(*text, &count); !refused.empty()) {
            Problem(where, Quoted(key) + " is no pattern RE2 takes: " + refused);
            return std::nullopt;
        }
        // With minimumGroups 1, a pattern without capturing groups is refused. The row pattern
        // passes 0 and may have none.
        if (count < minimumGroups) {
            Problem(where, Quoted(key) +
                               " needs a group in brackets: its group 1 is what is "
                               "taken");
            return std::nullopt;
        }
        if (groups != nullptr) *groups = count;
        return PatternWithOptions(*text);
    }

    // A group number of a pattern with groupCount groups (-1: unknown, the pattern is bad).
    std::optional<int> Group(const toml::table& table, std::string_view key,
                             std::string_view tableName, bool required, int groupCount,
                             std::string_view patternKey) {
        // Group numbers run from 1 to 1000 before being compared with the pattern.
        const std::optional<std::int64_t> number =
            Integer(table, key, tableName, required, 1, 1000);
        if (!number) return std::nullopt;
        // A groupCount of -1 skips the comparison, so a refused pattern does not also make each of
        // its group keys a problem. Example: a row with 3 groups and name = 4 gives "names group 4
        // but "row" has 3 groups".
        if (groupCount >= 0 && *number > groupCount) {
            Problem(table.get(key)->source(),
                    Quoted(key) + " names group " + std::to_string(*number) + " but " +
                        Quoted(patternKey) + " has " + std::to_string(groupCount) +
                        (groupCount == 1 ? " group" : " groups"));
            return std::nullopt;
        }
        return static_cast<int>(*number);
    }

    // An address template: each {…} one of allowed, every one of needed present.
    std::optional<std::string> Template(const toml::table& table, std::string_view key,
                                        std::string_view tableName, bool required,
                                        std::span<const std::string_view> allowed,
                                        std::span<const std::string_view> needed) {
        // Each "{" is paired with the next "}" after it. Example with the search placeholders:
        // "{base}/s/?kw={kw}" reports the unknown {kw} and also that {keyword} is missing. The
        // same placeholder may appear more than once.
        const std::optional<std::string> text = String(table, key, tableName, required);
        if (!text) return std::nullopt;
        const toml::source_region& where = table.get(key)->source();
        bool good = true;
        std::vector<std::string_view> seen;
        for (std::size_t at = text->find('{'); at != std::string::npos;
             at = text->find('{', at + 1)) {
            const std::size_t close = text->find('}', at);
            if (close == std::string::npos) {
                Problem(where, Quoted(key) + " has a \"{\" without its \"}\"");
                good = false;
                // No "}" stands after this "{", so any later "{" would be unclosed too. One
                // problem is enough.
                break;
            }
            const std::string_view name = std::string_view(*text).substr(at + 1, close - at - 1);
            if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
                std::string known;
                for (std::string_view a : allowed)
                    known += (known.empty() ? "{" : ", {") + std::string(a) + "}";
                Problem(where, Quoted(key) + " has the unknown placeholder {" + std::string(name) +
                                   "} (known here: " + known + ")");
                good = false;
            } else {
                seen.push_back(name);
            }
        }
        for (std::string_view name : needed) {
            if (std::find(seen.begin(), seen.end(), name) == seen.end()) {
                Problem(where, Quoted(key) + " must hold {" + std::string(name) + "}");
                good = false;
            }
        }
        if (!good) return std::nullopt;
        // Returned as GBK, like the patterns, since addresses are built in GBK.
        return Utf8ToGbk(*text);
    }

private:
    // A required key that is absent is reported at the enclosing table's place, since the key has
    // none.
    const toml::node* Present(const toml::table& table, std::string_view key,
                              std::string_view tableName, bool required) {
        const toml::node* node = table.get(key);
        if (node == nullptr && required) {
            const std::string where =
                tableName.empty() ? std::string() : " in [" + std::string(tableName) + "]";
            Problem(table.source(), "missing key " + Quoted(key) + where);
        }
        return node;
    }

    void WrongType(const toml::node& node, std::string_view key, std::string_view wanted) {
        Problem(node.source(), Quoted(key) + " must be " + std::string(wanted) + ", not " +
                                   std::string(TypeName(node)));
    }

    // Line and column are kept beside the text so TakeProblems can sort by place.
    struct Found {
        std::uint32_t line;
        std::uint32_t column;
        std::string text;
    };
    std::string file_;
    std::vector<Found> problems_;
};

// The placeholders each template may hold and the ones it must hold. The hot address needs none,
// so ReadHot passes an empty list.
constexpr std::array<std::string_view, 3> kSearchPlaceholders = {"base", "keyword", "page"};
constexpr std::array<std::string_view, 1> kSearchNeeds = {"keyword"};
constexpr std::array<std::string_view, 2> kGoPlaceholders = {"base", "id"};
constexpr std::array<std::string_view, 1> kGoNeeds = {"id"};
constexpr std::array<std::string_view, 1> kHotPlaceholders = {"base"};

void ReadSite(Checker& check, const toml::table& site, SiteProfile& profile) {
    check.CheckKeys(site, kSiteKeys, "site");
    // Each link is checked separately. Good ones are stored as GBK and bad ones are reported and
    // left out, so one bad link does not hide the others.
    if (const toml::node* node = site.get("links")) {
        const toml::array* links = node->as_array();
        if (links == nullptr) {
            check.Problem(node->source(), std::string("\"links\" must be an array of addresses, "
                                                      "not ") +
                                              std::string(TypeName(*node)));
        } else if (links->empty()) {
            check.Problem(node->source(), "\"links\" must hold at least one address");
        }
        for (std::size_t i = 0; links != nullptr && i < links->size(); ++i) {
            const toml::node& link = *links->get(i);
            const auto* text = link.as_string();
            if (text == nullptr) {
                check.Problem(link.source(),
                              "each link must be a string, not " + std::string(TypeName(link)));
            } else if (!IsWebAddress(text->get())) {
                check.Problem(link.source(), "the link " + Quoted(text->get()) +
                                                 " is no http or https address with a host");
            } else if (text->get().back() == '/') {
                check.Problem(link.source(), "the link " + Quoted(text->get()) +
                                                 " must not end with \"/\" ({base} is followed "
                                                 "by the path)");
            } else {
                profile.links.push_back(Utf8ToGbk(text->get()));
            }
        }
    } else {
        check.Problem(site.source(), "missing key \"links\" in [site]");
    }
    // Optional settings that are absent or refused leave the profile's own value in place. A
    // refused one still stops the profile being returned.
    if (auto delay = check.Integer(site, "request_delay_ms", "site", false, 0, 60000)) {
        profile.requestDelayMs = static_cast<int>(*delay);
    }
    if (auto encoding = check.Encoding(site, "page_encoding")) profile.pageEncoding = *encoding;
}

void ReadSearch(Checker& check, const toml::table& search, SiteProfile& profile) {
    check.CheckKeys(search, kSearchKeys, "search");
    if (auto address =
            check.Template(search, "address", "search", true, kSearchPlaceholders, kSearchNeeds)) {
        profile.searchAddressTemplate = *address;
    }
    if (auto encoding = check.Encoding(search, "keyword_encoding")) {
        profile.keywordEncoding = *encoding;
    }
    if (auto first = check.Integer(search, "first_page", "search", false, 0, 1000000)) {
        profile.firstPage = static_cast<int>(*first);
    }
    // Optional, but when present it needs a group: its group 1 is what is taken.
    profile.pageCount = check.Pattern(search, "page_count", "search", false, nullptr, 1);
    if (auto most = check.Integer(search, "max_pages", "search", false, 1, 10000)) {
        profile.maxPages = static_cast<int>(*most);
    }
    int rowGroups = 0;
    std::optional<ProfilePattern> row = check.Pattern(search, "row", "search", true, &rowGroups, 0);
    // -1 when row is refused, so the group checks below skip comparing with a count that is not
    // known.
    const int groupCount = row ? rowGroups : -1;
    if (row) profile.row = std::move(*row);
    profile.decodeEntities = check.Boolean(search, "decode_entities").value_or(false);
    profile.stripTags = check.Boolean(search, "strip_tags").value_or(false);

    const toml::table* fields = check.Table(search, "fields", "search.fields", true);
    if (fields == nullptr) return;
    check.CheckKeys(*fields, kFieldKeys, "search.fields");
    // Yields 0 for a group that is absent or refused. The [open] check in LoadProfileText relies
    // on idGroup staying 0 in that case.
    const auto group = [&](std::string_view key, bool required) {
        return check.Group(*fields, key, "search.fields", required, groupCount, "row").value_or(0);
    };
    profile.nameGroup = group("name", true);
    profile.sizeGroup = group("size", false);
    profile.downloadsGroup = group("downloads", false);
    const bool hasId = fields->contains("id");
    const bool hasAddress = fields->contains("address");
    // Exactly one of id or address must be present. Both are reported at "address", neither at
    // [search.fields]. When both are there, both groups are still read so their own problems show
    // too.
    if (hasId == hasAddress) {
        check.Problem(hasId ? fields->get("address")->source() : fields->source(),
                      hasId ? "[search.fields] takes \"id\" or \"address\", not both"
                            : "[search.fields] needs \"id\" (with [open]) or \"address\"");
    }
    if (hasId) profile.idGroup = group("id", true);
    if (hasAddress) profile.addressGroup = group("address", true);
}

void ReadOpen(Checker& check, const toml::table& open, SiteProfile& profile) {
    check.CheckKeys(open, kOpenKeys, "open");
    if (auto address =
            check.Template(open, "go_address", "open", true, kGoPlaceholders, kGoNeeds)) {
        profile.goAddressTemplate = *address;
    }
    profile.goTarget = check.Pattern(open, "go_target", "open", false, nullptr, 1);
    if (auto marker = check.String(open, "go_marker", "open", false)) {
        // An empty marker is reported but still stored. The problem keeps the profile from being
        // returned anyway.
        if (marker->empty()) {
            check.Problem(open.get("go_marker")->source(), "\"go_marker\" must not be empty");
        }
        profile.goMarker = Utf8ToGbk(*marker);
    } else if (!profile.goAddressTemplate.empty()) {
        // The text between {base} and {id}: "/go/" for "{base}/go/{id}".
        std::string_view between = profile.goAddressTemplate;
        between = between.substr(0, between.find("{id}"));
        if (between.starts_with("{base}")) between.remove_prefix(6);
        profile.goMarker = std::string(between);
        if (profile.goMarker.empty()) {
            check.Problem(open.get("go_address")->source(),
                          "\"go_address\" has no text before {id} to tell a go address by; set "
                          "\"go_marker\"");
        }
    }
}

void ReadHot(Checker& check, const toml::table& hot, SiteProfile& profile) {
    check.CheckKeys(hot, kHotKeys, "hot");
    HotListSource source;
    // All three keys are read before the check below, so problems in each are reported together.
    // The hot list is set only when both address and title are good.
    auto address = check.Template(hot, "address", "hot", true, kHotPlaceholders, {});
    int groups = 0;
    auto title = check.Pattern(hot, "title", "hot", true, &groups, 1);
    const int groupCount = title ? groups : -1;
    source.titleGroup =
        check.Group(hot, "title_group", "hot", false, groupCount, "title").value_or(1);
    if (!address || !title) return;
    source.addressTemplate = std::move(*address);
    source.title = std::move(*title);
    profile.hot = std::move(source);
}

}  // namespace

bool SiteProfile::ReadsPages() const {
    // "{page}" is ASCII, so it has the same bytes in the stored GBK template.
    return searchAddressTemplate.find("{page}") != std::string::npos;
}

ProfileLoad LoadProfileText(std::string_view utf8Text, std::string_view utf8FileName) {
    Checker check(utf8FileName);
    ProfileLoad load;
    toml::parse_result parsed = toml::parse(utf8Text, utf8FileName);
    // A parse error stops everything at one problem, since no table exists to check further.
    if (!parsed) {
        check.Problem(parsed.error().source(), std::string(parsed.error().description()));
        load.problems = check.TakeProblems();
        return load;
    }
    const toml::table& root = parsed.table();
    SiteProfile profile;
    // The UTF-8 text and its origin are kept in the profile along with the values read from it.
    profile.utf8Text = std::string(utf8Text);
    profile.utf8Origin = std::string(utf8FileName);
    check.CheckKeys(root, kTopKeys, {});

    if (auto format = check.Integer(root, "format", {}, true, 1, INT64_MAX)) {
        if (*format > kFormat) {
            check.Problem(root.get("format")->source(), "format " + std::to_string(*format) +
                                                            " needs a newer Lumaquest (this "
                                                            "one reads format " +
                                                            std::to_string(kFormat) + ")");
        }
    }
    if (auto name = check.String(root, "name", {}, true)) {
        // Checked byte by byte. Bytes of multi-byte UTF-8 characters are 0x80 or above and pass.
        const bool control = std::any_of(name->begin(), name->end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        });
        if (name->empty() || control) {
            check.Problem(root.get("name")->source(),
                          "\"name\" must be a non-empty line without control characters");
        } else {
            profile.utf8Name = *name;
        }
    }
    if (const toml::table* site = check.Table(root, "site", "site", true)) {
        ReadSite(check, *site, profile);
    }
    if (const toml::table* search = check.Table(root, "search", "search", true)) {
        ReadSearch(check, *search, profile);
    }
    const toml::table* open = check.Table(root, "open", "open", false);
    if (open != nullptr) ReadOpen(check, *open, profile);
    // idGroup is above 0 only when "id" was present and accepted, so at_path finds the node and id
    // is non-null.
    if (open == nullptr && profile.idGroup > 0) {
        const toml::node* id = root.at_path("search.fields.id").node();
        check.Problem(id->source(),
                      "\"id\" makes go addresses: it needs an [open] table with "
                      "\"go_address\"");
    }
    if (const toml::table* hot = check.Table(root, "hot", "hot", false)) {
        ReadHot(check, *hot, profile);
    }

    // Any problem at all means no profile. The caller gets every problem, sorted by place.
    if (!check.Clean()) {
        load.problems = check.TakeProblems();
        return load;
    }
    load.profile = std::move(profile);
    return load;
}

// Each failure yields one problem line prefixed with the path, and no profile.
ProfileLoad LoadProfileFile(const std::string& utf8Path) {
    ProfileLoad load;
    const auto fail = [&](const std::string& message) {
        load.problems.push_back(utf8Path + ": " + message);
        return load;
    };
    std::error_code error;
    const std::filesystem::path path(std::u8string(utf8Path.begin(), utf8Path.end()));
    // With an error_code, a failed check returns false and is reported as no such file.
    if (!std::filesystem::exists(path, error)) return fail("no such file");
    if (std::filesystem::is_directory(path, error)) return fail("is a folder, not a file");
    std::ifstream file(path, std::ios::binary);
    if (!file) return fail("cannot be read");
    // One byte more than the limit is read. Reading that extra byte is how a file just over the
    // limit is told apart from one exactly at it.
    std::string text(kMaxProfileBytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A short read sets eof and fail but not bad, so only bad means the read failed.
    if (file.bad()) return fail("cannot be read");
    // Trimmed to the bytes actually read, which may be fewer than the buffer.
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (text.size() > kMaxProfileBytes) {
        return fail("is larger than " + std::to_string(kMaxProfileBytes >> 20) +
                    " MiB; a site profile is a small text file");
    }
    return LoadProfileText(text, utf8Path);
}

SiteProfile BuiltInProfile() {
    ProfileLoad load = LoadProfileText(BuiltInProfileText(), kBuiltInProfileOrigin);
    // The built-in text is checked by the tests; a profile that failed to load would be a
    // build fault, and an empty profile finds nothing rather than crashing.
    SiteProfile profile = load.profile ? std::move(*load.profile) : SiteProfile{};
    // Marked as built in even when the text failed to load and the empty profile stands in.
    profile.builtIn = true;
    return profile;
}

}  // namespace lq

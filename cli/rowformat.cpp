#include "cli/rowformat.h"

#include <cstdint>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "text/utf8.h"

namespace lq {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsControl(std::uint32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

std::string Hex(const char* format, std::uint32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, format, static_cast<unsigned>(value));
    return buffer;
}

// Walks the text character by character, appending to out. A valid character that keep
// accepts is copied as it stands, a run of them at once; escape appends the output of any other
// valid character; a byte that begins no valid character becomes U+FFFD.
template <typename Keep, typename Escape>
void TransformInto(std::string& out, std::string_view text, Keep keep, Escape escape) {
    std::size_t kept = 0;  // where the run of characters copied as they stand began
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const Utf8Char character = byte < 0x80 ? Utf8Char{byte, 1} : ReadUtf8Char(text, i);
        if (character.length != 0 && keep(std::uint32_t{character.codePoint})) {
            i += character.length;
            continue;
        }
        out.append(text.substr(kept, i - kept));
        if (character.length == 0) {
            out += kReplacement;
            ++i;
        } else {
            escape(out, std::uint32_t{character.codePoint});
            i += character.length;
        }
        kept = i;
    }
    out.append(text.substr(kept));
}

template <typename Keep, typename Escape>
std::string Transform(std::string_view text, Keep keep, Escape escape) {
    std::string out;
    out.reserve(text.size());
    TransformInto(out, text, keep, escape);
    return out;
}

void EscapeControl(std::string& out, std::uint32_t codePoint) {
    switch (codePoint) {
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += codePoint < 0x80 ? Hex("\\x%02X", codePoint) : Hex("\\u%04X", codePoint);
    }
}

// nlohmann::json writes DEL and the C1 controls raw (only ensure_ascii escapes them, and with
// them every non-ASCII character); a terminal would act on them, so they are escaped here as
// \u007f to \u009f. The text is valid UTF-8, so these bytes are those characters and nothing else.
std::string JsonText(const nlohmann::ordered_json& value) {
    const std::string dumped = value.dump(-1, ' ', /*ensure_ascii=*/false,
                                          nlohmann::ordered_json::error_handler_t::replace);
    std::string out;
    out.reserve(dumped.size());
    for (std::size_t i = 0; i < dumped.size(); ++i) {
        const auto byte = static_cast<unsigned char>(dumped[i]);
        const bool c1 = byte == 0xC2 && i + 1 < dumped.size() &&
                        static_cast<unsigned char>(dumped[i + 1]) <= 0x9F;
        if (byte == 0x7F) {
            out += "\\u007f";
        } else if (c1) {
            out += Hex("\\u%04x", static_cast<unsigned char>(dumped[++i]));
        } else {
            out += dumped[i];
        }
    }
    return out;
}

}  // namespace

std::string ValidUtf8(std::string_view bytes) {
    return Transform(
        bytes, [](std::uint32_t) { return true; }, [](std::string&, std::uint32_t) {});
}

void AppendEscapedField(std::string& out, std::string_view utf8) {
    TransformInto(
        out, utf8,
        [](std::uint32_t codePoint) { return codePoint != '\\' && !IsControl(codePoint); },
        [](std::string& escaped, std::uint32_t codePoint) {
            if (codePoint == '\\') {
                escaped += "\\\\";
            } else {
                EscapeControl(escaped, codePoint);
            }
        });
}

std::string EscapeField(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    AppendEscapedField(out, utf8);
    return out;
}

std::string TerminalSafeText(std::string_view utf8) {
    return Transform(
        utf8,
        [](std::uint32_t codePoint) {
            return !IsControl(codePoint) || codePoint == '\n' || codePoint == '\r' ||
                   codePoint == '\t';
        },
        EscapeControl);
}

std::string JsonString(std::string_view utf8) {
    return JsonText(nlohmann::ordered_json(ValidUtf8(utf8)));
}

std::string TabSeparatedLine(const PrintedRow& row) {
    const std::string_view fields[] = {row.sequence, row.name, row.size, row.downloads,
                                       row.address};
    std::string line;
    std::size_t size = std::size(fields);
    for (const std::string_view field : fields) size += field.size();
    line.reserve(size);
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        if (i > 0) line += '\t';
        AppendEscapedField(line, fields[i]);
    }
    line += '\n';
    return line;
}

std::string JsonLine(const PrintedRow& row) {
    // The sequence number is a JSON number; the run only ever writes decimal digits there.
    const bool numeric = !row.sequence.empty() && row.sequence.size() <= 10 &&
                         row.sequence.find_first_not_of("0123456789") == std::string::npos &&
                         (row.sequence[0] != '0' || row.sequence.size() == 1);
    nlohmann::ordered_json line;
    line["seq"] = numeric ? nlohmann::ordered_json(std::stoull(std::string(row.sequence)))
                          : nlohmann::ordered_json(ValidUtf8(row.sequence));
    line["name"] = ValidUtf8(row.name);
    line["size"] = ValidUtf8(row.size);
    line["downloads"] = ValidUtf8(row.downloads);
    line["address"] = ValidUtf8(row.address);
    return JsonText(line) + '\n';
}

}  // namespace lq

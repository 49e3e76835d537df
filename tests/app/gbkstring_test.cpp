// Tests for GBK text across the Qt boundary: both directions, the zero byte that ends a GBK
// text, and characters one side cannot hold.
#include "app/gbkstring.h"

#include <gtest/gtest.h>

#include <string>

namespace lq {
namespace {

TEST(GbkString, FromGbk) {
    struct Case {
        std::string gbk;
        QString expected;
    };
    const Case cases[] = {
        {"", QString()},
        {"abc & <b>", QStringLiteral("abc & <b>")},
        {"\xD6\xD0\xCE\xC4", QStringLiteral("中文")},
        {std::string("a\0b", 3), QStringLiteral("a")},  // a GBK text ends at its zero byte
        {"\xFF", QString(QChar(0xFFFD))},               // no GBK character
    };
    for (const Case& c : cases) EXPECT_EQ(FromGbk(c.gbk), c.expected) << c.gbk;
}

TEST(GbkString, ToGbk) {
    struct Case {
        QString text;
        std::string expected;
    };
    const Case cases[] = {
        {QString(), ""},
        {QStringLiteral("abc"), "abc"},
        {QStringLiteral("中文"), "\xD6\xD0\xCE\xC4"},
        {QStringLiteral("a\U0001F600b"), "a?b"},  // outside GBK: one "?" per character
    };
    for (const Case& c : cases) EXPECT_EQ(ToGbk(c.text), c.expected) << c.text.toStdString();
}

}  // namespace
}  // namespace lq

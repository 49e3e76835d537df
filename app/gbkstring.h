// GBK text across the Qt boundary: the core's texts are GBK, Qt's strings are UTF-16. Convert
// once, at the widget.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace lq {

// The GBK text (up to its first zero byte) as a Qt string; bytes GBK cannot read become U+FFFD.
QString FromGbk(std::string_view gbk);
// The string as GBK text; a character GBK cannot hold becomes "?".
std::string ToGbk(const QString& text);

}  // namespace lq

#pragma once
// UTF-8 <-> UTF-16 for texts crossing into Java. Ill-formed input (bad bytes, overlong forms,
// surrogates in UTF-8, unpaired surrogates in UTF-16) becomes U+FFFD, so any text crosses.

#include <string>
#include <string_view>

namespace host {

std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace host

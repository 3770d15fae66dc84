#pragma once
// Whether a text holds Chinese: Han characters, CJK punctuation or full-width forms.

#include <QString>

namespace velka::test {

inline bool HasChinese(const QString& Text)
{
    for (const QChar Character : Text) {
        const char16_t Code = Character.unicode();
        if (Character.script() == QChar::Script_Han || (Code >= 0x3000 && Code <= 0x303F) ||
            (Code >= 0xFF00 && Code <= 0xFFEF))
            return true;
    }
    return false;
}

}  // namespace velka::test

#pragma once
// The texts of the core and the batch engines that can reach a person: failure reasons, log
// lines, damage notes. They are written in English as TCoreText::tr("...") with %1, %2 for what
// varies, never glued together from pieces, so that lupdate collects them and the editor shows
// them in the window's language. Without a translator (velka-tool, the tests) tr() returns the
// English text unchanged. After adding or changing one, refresh the .ts files
// (cmake --build build --target update-translations) and translate it there.

#include <QCoreApplication>
#include <QString>

namespace velka {

class TCoreText {
    Q_DECLARE_TR_FUNCTIONS(TCoreText)
};

}  // namespace velka

// velka-editor [LIBRARY]: the library editor, opening LIBRARY at start-up when given.
#include "app/velkaapplication.h"
#include "library/nativenames.h"
#include "ui/main/language.h"
#include "ui/main/pixlooker.h"

#include <QFileInfo>

#include <cstdio>
#include <cstring>

namespace {

void PrintUsage(std::FILE* To) { std::fputs("usage: velka-editor [LIBRARY]\n", To); }

}  // namespace

int main(int argc, char** argv)
{
    // The help is answered before the application needs a display.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        PrintUsage(stdout);
        return 0;
    }
    velka::ui::TVelkaApplication App(argc, argv);
    // Counted only now: the application has taken its own options (-style, -platform, ...) out.
    if (App.arguments().size() > 2) {
        PrintUsage(stderr);
        return 2;
    }
    if (!velka::ui::ApplyLanguage(velka::ui::StartLanguage()))
        std::fprintf(stderr, "velka-editor: translations missing in %s\n",
                     qPrintable(velka::ui::TranslationsFolder()));
    auto* Window = new velka::ui::TuPixlooker;
    Window->setAttribute(Qt::WA_DeleteOnClose);
    Window->show();
    if (argc == 2) {
        // The application left only the library in argv: taken by its bytes, as a name the
        // system cannot decode would not survive arguments().
        const QFileInfo Library(velka::DecodeFileName(QByteArray(argv[1])));
        Window->BrowseFolder(Library.absolutePath());
        App.RunGuarded(Window, [&] { Window->OpenLibrary(Library.absoluteFilePath()); });
    }
    return App.exec();
}

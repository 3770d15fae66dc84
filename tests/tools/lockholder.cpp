// Holds a library's lock for tests that need another program editing it: prints "locked" once
// it holds the lock, then keeps it until its standard input closes.
#include "library/librarylock.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication Application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: velka-test-lockholder LIBRARY\n", stderr);
        return 2;
    }
    try {
        const auto Lock = velka::TLibraryLock::Acquire(QString::fromLocal8Bit(argv[1]));
        std::puts("locked");
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "%s\n", Error.what());
        return 1;
    }
    return 0;
}

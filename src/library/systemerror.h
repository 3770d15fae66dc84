#pragma once
// The reason the operating system gave for a failed file operation, as a core text: the common
// ones are written here (and so translated with the others), the rest as the system words them.

#include <QString>

namespace velka {

QString SystemErrorText(int Error);

}  // namespace velka

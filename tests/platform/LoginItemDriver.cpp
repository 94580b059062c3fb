// Prints the helper program that the login item would start, as seen from wherever this program
// was copied to: the login-item tests lay out folders around it.
#include "platform/core/LoginItem.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::fputs(qPrintable(platform::LoginItem::helperProgram()), stdout);
    return 0;
}

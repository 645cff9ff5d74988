// What every fuzz target shares: an application object for Qt, silence for the log lines that
// rejected input writes, and a check that fails the run with the input kept.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace tarvolin {

namespace fuzz {

enum class App { Core, Gui };

// Call once from LLVMFuzzerInitialize; a target that lays out text or decodes pictures needs the
// Gui application, off screen.
inline void start(App kind = App::Core)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    if (kind == App::Gui) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication app(argc, argv);
    } else {
        static QCoreApplication app(argc, argv);
    }
    // Rejected input logs a line each time; FUZZ_LOG=1 shows them when reading a kept input.
    static const bool shown = qEnvironmentVariableIsSet("FUZZ_LOG");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (shown || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
        if (type == QtFatalMsg)
            std::abort();
    });
}

// A broken promise of the code under test: abort, so the fuzzer keeps the input.
inline void require(bool holds, const char *what)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The bytes as text: UTF-8 when `utf16` is false, else raw UTF-16 units, lone surrogates and all.
inline QString text(const char *data, qsizetype size, bool utf16)
{
    return utf16 ? QString(reinterpret_cast<const QChar *>(data), size / 2) : QString::fromUtf8(data, size);
}

} // namespace fuzz

} // namespace tarvolin

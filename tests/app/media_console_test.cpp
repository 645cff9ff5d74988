// The media stack's complaints reach the console once, under the sounds' category; everything
// else passes as it was.
#include "app/media_console.h"

#include "support/log_capture.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// Logs through Qt while a MediaConsole lives and compares what LogCapture collects. A complaint is
// known by its category, as here, or by its text, as with the PulseAudio line sent to the default
// category.
Q_LOGGING_CATEGORY(lcPlayer, "qt.multimedia.player")
Q_LOGGING_CATEGORY(lcOther, "tarvolin.other")

TEST(MediaConsole, SaysTheFirstComplaintOnceUnderTheSoundsCategory)
{
    // The capture comes before the console, so it receives what the console passes on and is the
    // handler put back afterwards.
    LogCapture capture;
    {
        const MediaConsole console;
        qWarning("PulseAudioService: pa_context_connect() failed");
        for (int sound = 0; sound < 3; ++sound)
            qCWarning(lcPlayer) << "Warning:" << "Failed to connect: Connection refused";
        qCWarning(lcOther) << "something else";
        qWarning("not the media stack");
    }
    // Six warnings leave three lines: the four complaints become one, quoting the first.
    EXPECT_EQ(LogCapture::lines(),
              (QStringList{"tarvolin.sounds: sounds: no sound output (PulseAudioService: "
                           "pa_context_connect() failed); later failures of the media stack are not shown",
                           "tarvolin.other: something else", "default: not the media stack"}));

    // Gone with its console: the handler before is back.
    LogCapture::lines().clear();
    qCWarning(lcPlayer) << "after";
    EXPECT_EQ(LogCapture::lines(), QStringList{"qt.multimedia.player: after"});
}

// Four complaints over two consoles give two lines, because having spoken is remembered per
// console.
TEST(MediaConsole, ANewConsoleSaysItOnceMore)
{
    LogCapture capture;
    for (int run = 0; run < 2; ++run) {
        const MediaConsole console;
        qCWarning(lcPlayer) << "Failed to connect: Connection refused";
        qCWarning(lcPlayer) << "Failed to connect: Connection refused";
    }
    EXPECT_EQ(LogCapture::lines().size(), 2);
    EXPECT_TRUE(LogCapture::lines().value(1).startsWith(u"tarvolin.sounds: "));
}

// Had the second console's end taken the handler away, "one" and "two" would both arrive
// unchanged, making two lines.
TEST(MediaConsole, ASecondConsoleLeavesTheHandlerToTheFirst)
{
    LogCapture capture;
    {
        const MediaConsole first;
        {
            const MediaConsole second;
        }
        qCWarning(lcPlayer) << "one";
        qCWarning(lcPlayer) << "two";
    }
    EXPECT_EQ(LogCapture::lines().size(), 1);
}

} // namespace

} // namespace tarvolin

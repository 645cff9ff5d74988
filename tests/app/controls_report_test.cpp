// The list of named controls the end-to-end scripts click by: a control shown is listed with
// where it stands on the screen and its states, a hidden one is not, and the file follows.
#include "app/controls_report.h"

#include "support/wait_until.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// Checks the controls list both as the text ControlsReport::report() returns and as the file a
// live ControlsReport keeps. Each control has one line of tab-separated fields: x, y, width,
// height, kind, states, name. linesNamed() compares field 6, counted from zero, so the same word
// in another field does not match. fileText() reads the list from disk for it, afresh on each
// poll.
QStringList linesNamed(const QString &report, const QString &name)
{
    QStringList found;
    for (const QString &line : report.split(u'\n')) {
        if (line.section(u'\t', 6, 6) == name)
            found << line;
    }
    return found;
}

// A file that cannot be opened reads as empty text, in which linesNamed() finds nothing, so a poll
// goes on.
QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(ControlsReport, ListsShownNamedControlsWhereTheyStand)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *save = new QPushButton(QStringLiteral("Save"), &window);
    auto *gone = new QPushButton(QStringLiteral("Gone"), &window);
    auto *off = new QPushButton(QStringLiteral("Off"), &window);
    off->setEnabled(false);
    column->addWidget(save);
    column->addWidget(gone);
    column->addWidget(off);
    gone->hide();
    window.move(40, 60);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return save->isVisible(); }));

    const QString report = ControlsReport::report();
    const QStringList lines = linesNamed(report, QStringLiteral("Save"));
    ASSERT_EQ(lines.size(), 1) << report.toStdString();
    // Taken from the laid-out button, in screen coordinates, since the layout's margins keep it
    // off the window's own corner.
    const QPoint at = save->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(lines.first().section(u'\t', 0, 5), QStringLiteral("%1\t%2\t%3\t%4\tButton\t-")
                                                      .arg(at.x())
                                                      .arg(at.y())
                                                      .arg(save->width())
                                                      .arg(save->height()));
    EXPECT_TRUE(linesNamed(report, QStringLiteral("Gone")).isEmpty());
    // An enabled control has "-" in this field; value(0) yields an empty string if the line is
    // absent, so the comparison fails cleanly.
    EXPECT_EQ(linesNamed(report, QStringLiteral("Off")).value(0).section(u'\t', 5, 5), QStringLiteral("disabled"));
}

TEST(ControlsReport, TheFileFollowsTheScreens)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("controls"));
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *later = new QPushButton(QStringLiteral("Later"), &window);
    column->addWidget(later);
    later->hide();
    window.show();
    // Made once the window is up, so the show and hide below must reach the file without a new
    // report being asked for.
    ControlsReport controls(path);
    EXPECT_TRUE(linesNamed(fileText(path), QStringLiteral("Later")).isEmpty());
    later->show();
    ASSERT_TRUE(waitUntil([&] { return linesNamed(fileText(path), QStringLiteral("Later")).size() == 1; }));
    later->hide();
    ASSERT_TRUE(waitUntil([&] { return linesNamed(fileText(path), QStringLiteral("Later")).isEmpty(); }));
}

} // namespace

} // namespace tarvolin

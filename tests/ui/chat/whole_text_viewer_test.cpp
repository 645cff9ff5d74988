// The viewer of a whole long message holds its text with over-long lines broken, so that no line
// of megabytes is laid out at once, and never breaks inside a surrogate pair.
#include "ui/chat/whole_text_viewer.h"

#include "support/named_cases.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

constexpr qsizetype kLine = WholeTextViewer::kLineLength;

struct ShownCase {
    const char *name;
    QString text;
    QString shown;
};

const ShownCase kShown[] = {
    {"short_lines_kept", QStringLiteral("one\ntwo"), QStringLiteral("one\ntwo")},
    {"a_line_at_the_length", QString(kLine, u'a'), QString(kLine, u'a')},
    {"a_long_line_broken", QString(kLine * 2 + 1, u'a'),
     QString(kLine, u'a') + u'\n' + QString(kLine, u'a') + u'\n' + u'a'},
    {"breaks_count_from_each_line", QString(kLine - 1, u'a') + u'\n' + QString(kLine, u'b'),
     QString(kLine - 1, u'a') + u'\n' + QString(kLine, u'b')},
    {"surrogates_kept_together", QString(kLine - 1, u'a') + QStringLiteral("\U0001F600z"),
     QString(kLine - 1, u'a') + QStringLiteral("\U0001F600") + u'\n' + u'z'},
};

class WholeTextShown : public testing::TestWithParam<ShownCase> {};

TEST_P(WholeTextShown, BreaksOnlyOverLongLines)
{
    EXPECT_EQ(WholeTextViewer::shownText(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Chat, WholeTextShown, testing::ValuesIn(kShown), CaseName());

}  // namespace

} // namespace tarvolin

// The server file page inside a server's settings: listed for whoever manages the server, made
// for that server with its name.
#include "server_settings_fixture.h"

#include "l10n/l10n.h"
#include "ui/server_settings/server_pages.h"
#include "ui/servers/server_template_page.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

class TemplateFrame : public ServerSettingsFixture {};

TEST_F(TemplateFrame, OpensForAManagerWithTheServersFileName)
{
    start(settingsGuildJson(R"(["manageServer"])"));
    ASSERT_TRUE(open());
    go(pageTitle(L10n::of(), ServerPage::Template));
    auto *page = content<ServerTemplatePage>();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->downloadButton()->isEnabled());
    QStringList texts;
    for (const QLabel *label : page->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(u"den.tarvolin.json")) << texts.join(u'|').toStdString();
}

} // namespace

} // namespace tarvolin

// The partner box of the own full profile over the fake backend: it reads the document again when
// made, says whether the account is shown, and opens the partner settings on the list or on the
// preview through the store's settings hook.
#include "../partner_settings/partner_pages_fixture.h"

#include "state/store/settings_hook.h"
#include "ui/partner_in_profile/my_partners_row.h"

#include <QLabel>
#include <QPushButton>

namespace tarvolin {

namespace {

class MyPartners : public PartnerPagesFixture
{
protected:
    QPushButton *button(MyPartnersRow &row, const QString &text)
    {
        for (QPushButton *found : row.findChildren<QPushButton *>()) {
            if (found->text() == text)
                return found;
        }
        return nullptr;
    }
};

TEST_F(MyPartners, SaysWhetherTheAccountIsShownAndOpensTheSettings)
{
    start(partnerDocument(1, R"("show_me":false)"));
    QStringList opened;
    SettingsHook::set(*store, [&](const QString &page) { opened << page; });
    backend.on("GET", kPartnersPath, FakeReply::json(200, partnerDocument(2, R"("show_me":true)")));
    MyPartnersRow row(*store);
    EXPECT_EQ(row.visibility()->text(), "You are suggested to no one");
    // Made, the row reads the document again.
    ASSERT_TRUE(waitUntil([&] { return row.visibility()->text() == u"You may be suggested to other players"; }));

    button(row, "How others see me")->click();
    EXPECT_TRUE(store->partners().openPreview);
    button(row, "Set up")->click();
    EXPECT_FALSE(store->partners().openPreview);
    EXPECT_EQ(opened, (QStringList{"Partners", "Partners"}));
}

} // namespace

} // namespace tarvolin

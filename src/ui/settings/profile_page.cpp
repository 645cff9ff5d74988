/*
 * Edits the avatar and display name locally and writes them through the workspace's profile calls.
 * m_picked and the text in m_name are the unsaved state, and isDirty() is computed from them, so
 * there is no separate flag to keep in step. Typing, pickAvatar(), reset() and save() all lead to
 * refresh(), which updates labels and bar and lays the page out again. Code that changes m_picked
 * must also call makePicture(), because the picture field is rebuilt and not updated in place.
 */
#include "ui/settings/profile_page.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/profile_writes.h"
#include "state/store/workspace.h"
#include "ui/actions/person_actions.h"
#include "ui/common/explain.h"
#include "ui/common/picture_field.h"
#include "ui/common/toast.h"
#include "ui/common/views_metrics.h"
#include "ui/settings/changed_look.h"
#include "ui/settings/discord_row.h"
#include "ui/settings/save_bar.h"
#include "ui/settings/setting_row.h"
#include "ui/settings/settings_body.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace settings_metrics;

namespace {
// Used both as the field's maximum length and as the right-hand number of the counter, so the two
// cannot disagree.
constexpr int kNameLimit = 32;
constexpr int kAvatarSize = 72;
}

ProfilePage::ProfilePage(Workspace &workspace, AccountHooks hooks, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_hooks(std::move(hooks))
{
    const L10n &l10n = L10n::of();
    const Me &me = m_ws.account().me();
    m_body = new SettingsBody(this);

    // A lasting holder for the picture field, so makePicture() can swap the field without
    // disturbing the order of the rows.
    auto *pictureHolder = new QWidget;
    m_pictureSlot = new QVBoxLayout(pictureHolder);
    m_pictureSlot->setContentsMargins(0, 0, 0, views_metrics::pictureGap);
    m_body->add(pictureHolder);

    auto *nameBlock = new QWidget;
    auto *nameColumn = new QVBoxLayout(nameBlock);
    nameColumn->setContentsMargins(0, 0, 0, 0);
    nameColumn->setSpacing(smallGap);
    nameColumn->addWidget(settingsLabel(l10n.displayName(), rowTitle,
                                        &TarvolinPalette::text, nameBlock));
    m_name = new QLineEdit(me.displayName, nameBlock);
    m_name->setMaxLength(kNameLimit);
    m_name->setAccessibleName(l10n.displayName());
    nameColumn->addWidget(m_name);
    m_counter = settingsLabel(QString(), smallNote, &TarvolinPalette::textMuted, nameBlock);
    m_counter->setAlignment(Qt::AlignRight);
    nameColumn->addWidget(m_counter);
    m_body->add(nameBlock);
    // textEdited fires for the user's typing but not for setText(), which is why reset() calls
    // refresh() itself.
    connect(m_name, &QLineEdit::textEdited, this, &ProfilePage::refresh);
    // Enter bypasses the bar's buttons, so being disabled during a save does not stop it; the same
    // conditions are checked here.
    connect(m_name, &QLineEdit::returnPressed, this, [this] {
        if (isDirty() && !m_saving)
            m_tasks.start([&] { return save(); }, QStringLiteral("ui: save profile"));
    });

    m_username = settingsLabel(QString(), note, &TarvolinPalette::textMuted, this);
    m_body->add(m_username);
    m_body->addSpace(mediumGap);
    if (m_hooks.offersProfileEditor()) {
        auto *edit = new QPushButton(l10n.editProfile());
        TarvolinIcon::setLeadingIcon(edit, TarvolinIcon::icon(QStringLiteral("edit")));
        setLook(edit, looks::outlined);
        connect(edit, &QPushButton::clicked, this, [this] { m_hooks.people->openProfileEditor(this); });
        auto *editRow = new QWidget;
        auto *editLine = new QHBoxLayout(editRow);
        editLine->setContentsMargins(0, 0, 0, 0);
        editLine->addWidget(edit);
        editLine->addStretch();
        m_body->add(editRow);
    }
    m_body->addSpace(sectionGap);
    m_body->addDivider();

    m_email = new SettingRow(l10n.email(), QString());
    m_body->add(m_email);
    m_discord = new DiscordRow(m_ws, m_hooks);
    m_body->add(m_discord);
    m_body->add(settingsLabel(l10n.noPasswordsSignInWith(),
                              note, &TarvolinPalette::textMuted, this));

    m_bar = new SaveBar(
        [this] { reset(); },
        [this] { m_tasks.start([&] { return save(); }, QStringLiteral("ui: save profile")); },
        this);
    m_bar->hide();
    // The comparison in nameChanged() and the username and e-mail rows all read the account, so a
    // workspace change has to update them.
    connect(&m_ws, &Workspace::changed, this, &ProfilePage::refresh);
    makePicture();
    refresh();
}

bool ProfilePage::nameChanged() const
{
    const QString name = m_name->text().trimmed();
    // With the account name "Ann", the text " Ann " trims to "Ann" and is no change, and a field
    // of spaces trims to nothing and is no change either, so a blank name is never sent.
    return !name.isEmpty() && name != m_ws.account().me().displayName;
}

bool ProfilePage::isDirty() const
{
    return m_picked.has_value() || nameChanged();
}

void ProfilePage::pickAvatar(std::optional<Fitted> picture)
{
    m_picked = std::move(picture);
    makePicture();
    refresh();
}

// Replaces the picture field with one matching m_picked: the account's avatar when untouched, a
// preview when a picture was picked, and neither when removal was picked.
void ProfilePage::makePicture()
{
    const Me &me = m_ws.account().me();
    AvatarLook look{.name = me.displayName, .size = kAvatarSize};
    bool present = false;
    // The outer optional says whether anything was picked, the inner one whether it is a picture.
    // A removal passes both tests by and keeps present false.
    if (!m_picked) {
        look.picture = me.avatarUrl.value_or(QString());
        present = me.avatarUrl.has_value();
    } else if (*m_picked) {
        look.preview = **m_picked;
        present = true;
    }
    // This can be reached from the old field's own callback, so it is hidden now and deleted only
    // once control is back in the event loop.
    if (m_picture) {
        m_picture->hide();
        m_picture->deleteLater();
    }
    m_picture = new PictureField(
        L10n::of().avatar(), std::move(look), present, m_picked.has_value(), FitKind::Avatar,
        [this](std::optional<Fitted> picked) { pickAvatar(std::move(picked)); }, m_hooks.pick);
    m_pictureSlot->addWidget(m_picture);
}

void ProfilePage::refresh()
{
    const L10n &l10n = L10n::of();
    const Me &me = m_ws.account().me();
    changedLook(m_name, nameChanged());
    m_counter->setText(QStringLiteral("%1/%2").arg(m_name->text().size()).arg(kNameLimit));
    m_username->setText(l10n.usernamePrefix() + me.username);
    m_email->setVisible(me.email.has_value());
    if (me.email)
        m_email->setSubtitle(
            *me.email + QStringLiteral(" · ")
            + l10n.signInCodesComeHere());
    m_bar->setBusy(m_saving);
    m_bar->setError(m_error);
    // An error keeps the bar up even when nothing differs any more, otherwise the message would
    // vanish unread.
    m_bar->setVisible(isDirty() || m_error.has_value());
    arrange();
}

QCoro::Task<> ProfilePage::save()
{
    // Set again only at the end, m_saving lets one save run at a time; a second call returns
    // without doing anything.
    if (m_saving)
        co_return;
    // The page can be destroyed while a request is awaited, so self is checked after each wait
    // before a member is touched.
    QPointer self(this);
    const L10n &l10n = L10n::of();
    // Shown at once through refresh(): the buttons go grey and an earlier error disappears before
    // the first request.
    m_saving = true;
    m_error.reset();
    refresh();
    try {
        if (m_picked) {
            // Plain locals: a removal sends neither bytes nor crop.
            std::optional<QByteArray> bytes;
            std::optional<Crop> crop;
            if (*m_picked) {
                bytes = (*m_picked)->bytes;
                crop = (*m_picked)->crop;
            }
            co_await m_ws.profile().setAvatar(std::move(bytes), std::move(crop));
            if (!self)
                co_return;
            // Stored: a retry only renames.
            m_picked.reset();
            makePicture();
            refresh();
        }
        // Skipped when only the avatar changed. If the rename throws after the avatar was stored,
        // m_picked is empty but the name still differs, so the page stays dirty and the next save
        // sends the name alone.
        if (nameChanged())
            co_await m_ws.profile().rename(m_name->text().trimmed());
        if (!self)
            co_return;
        // Clears the pick and the error and fills the name from the account; m_saving is still
        // true here and is dropped below.
        reset();
        toast(this, l10n.saved());
    } catch (...) {
        // Only the error is recorded; the typed name and any unsent picture stay, and the
        // refresh() below displays the message.
        if (self)
            m_error = explain(l10n, std::current_exception());
    }
    if (!self)
        co_return;
    m_saving = false;
    refresh();
}

void ProfilePage::reset()
{
    // The name is restored before refresh(), which compares the field with the account to decide
    // whether the bar shows.
    m_name->setText(m_ws.account().me().displayName);
    m_picked.reset();
    m_error.reset();
    makePicture();
    refresh();
}

void ProfilePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

// Runs on a resize and from refresh(), since showing or hiding the bar changes the height left for
// the body.
void ProfilePage::arrange()
{
    m_bar->arrangeOver(m_body, rect(), barRoom);
}

} // namespace tarvolin

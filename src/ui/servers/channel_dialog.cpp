/*
 * Collects the settings of a new channel in a dialog and sends them to the server. The choices
 * live in m_new: each handler changes it, and refresh() writes the state back to the widgets where
 * the display depends on it. The name is the exception, staying in its field until chosen() copies
 * it. save() takes such a copy, sends its body() and either accepts the dialog or shows the error
 * and lets the user try again.
 */
#include "ui/servers/channel_dialog.h"

#include "design_system/looks.h"
#include "design_system/segments.h"
#include "l10n/l10n.h"
#include "state/store/server_admin.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/explain.h"
#include "ui/common/modal_layer.h"
#include "ui/servers/dialog_parts.h"
#include "ui/servers/role_chips.h"
#include "ui/servers/servers_metrics.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/toggle_switch.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace servers_metrics;

// The values sent as "kind" in the request, so they are not translated. Text doubles as the
// fallback.
QString kindName(ChannelKind kind)
{
    switch (kind) {
    case ChannelKind::Category: return QStringLiteral("category");
    case ChannelKind::Voice: return QStringLiteral("voice");
    case ChannelKind::Text: break;
    }
    return QStringLiteral("text");
}

OrderedJsonObject NewChannel::body() const
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("kind"), kindName(kind));
    body.insert(QStringLiteral("name"), name.trimmed());
    // A category is sent without a parent even if one was chosen. The choice stays in parentId, so
    // switching back to a text or voice channel uses it again.
    if (kind != ChannelKind::Category && parentId)
        body.insert(QStringLiteral("parent_id"), *parentId);
    body.insert(QStringLiteral("private"), isPrivate);
    // Roles picked earlier are kept while the channel is not private, but an empty list is sent:
    // with two roles picked and the switch off, "see" is [].
    body.insert(QStringLiteral("see"), QJsonArray::fromStringList(isPrivate ? see : QStringList()));
    return body;
}

// Returns copies in the view's order, and an empty list if the store has no such server.
QList<Channel> categoriesOf(const Workspace &workspace, const QString &guildId)
{
    QList<Channel> categories;
    if (const GuildView *view = workspace.servers().guildView(guildId)) {
        for (const Channel &channel : view->channels) {
            if (channel.kind == ChannelKind::Category)
                categories.append(channel);
        }
    }
    return categories;
}

ChannelDialog::ChannelDialog(Workspace &workspace, QString guildId, std::optional<QString> parentId, ChannelKind kind,
                             QWidget *parent)
    : QDialog(parent), m_ws(workspace), m_guildId(std::move(guildId))
{
    // Set before the widgets are built, since the kind switch and the category box take their
    // starting values from it.
    m_new.kind = kind;
    m_new.parentId = std::move(parentId);
    const L10n &l10n = L10n::of();
    QVBoxLayout *column = dialogColumn(this, l10n.createChannel(), channelDialogWidth);
    const QList<SegmentItem<ChannelKind>> kinds{{ChannelKind::Text, l10n.channelKindText(), QStringLiteral("hash")},
                                                {ChannelKind::Voice, l10n.channelKindVoice(), QStringLiteral("volume")},
                                                {ChannelKind::Category, l10n.channelKindCategory(),
                                                 QStringLiteral("layers")}};
    m_kinds = new Segments<ChannelKind>(kinds, {m_new.kind}, {}, true, this);
    // Only an index is reported, so the handler keeps its own copy of the list; the local one is
    // gone by then.
    connect(m_kinds, &SegmentsFrame::picked, this, [this, kinds](int index) { chooseKind(kinds.at(index).value); });
    column->addWidget(m_kinds);

    column->addSpacing(sectionGap);
    column->addWidget(sectionLabel(l10n.channelName(), this));
    column->addSpacing(labelGap);
    m_name = new QLineEdit(this);
    m_name->setMaxLength(nameLimit);
    column->addWidget(m_name);
    m_errorLine = hintLine(QString(), this, &TarvolinPalette::danger);
    // Caps the line at errorLines lines of text, so a long message cannot stretch the dialog.
    m_errorLine->setMaximumHeight(m_errorLine->fontMetrics().lineSpacing() * errorLines);
    column->addWidget(m_errorLine);
    connect(m_name, &QLineEdit::returnPressed, this, [this] {
        m_tasks.start([&] { return save(); }, QStringLiteral("servers: create channel"));
    });

    const QList<Channel> categories = categoriesOf(m_ws, m_guildId);
    // Without categories the block is not built at all, which is why refresh() tests
    // m_categoryBlock first.
    if (!categories.isEmpty()) {
        m_categoryBlock = new QWidget(this);
        auto *block = new QVBoxLayout(m_categoryBlock);
        block->setContentsMargins(0, sectionGap, 0, 0);
        block->setSpacing(labelGap);
        block->addWidget(sectionLabel(l10n.channelKindCategory(), m_categoryBlock));
        m_category = new QComboBox(m_categoryBlock);
        // Added without data, so its itemData() is invalid and the handler below turns that into
        // no parent.
        m_category->addItem(l10n.noCategory());
        for (const Channel &category : categories) {
            m_category->addItem(category.name, category.id);
            // The entry just added is the last one. The first category, for example, makes the
            // count 2 and so gets index 1, after the entry for no category.
            if (category.id == m_new.parentId)
                m_category->setCurrentIndex(m_category->count() - 1);
        }
        // activated comes only from the user's choice, so setting the index above does not trigger
        // it.
        connect(m_category, &QComboBox::activated, this, [this](int index) {
            const QVariant id = m_category->itemData(index);
            chooseParent(id.isValid() ? std::optional(id.toString()) : std::nullopt);
        });
        block->addWidget(m_category);
        column->addWidget(m_categoryBlock);
    }

    column->addSpacing(sectionGap);
    m_private = addSwitchRow(column, l10n.channelPrivate(), l10n.channelPrivateNote(), this);
    connect(m_private, &ToggleSwitch::toggled, this, &ChannelDialog::setPrivate);

    m_roles = new QWidget(this);
    auto *roles = new QVBoxLayout(m_roles);
    roles->setContentsMargins(0, sectionGap, 0, 0);
    roles->setSpacing(labelGap);
    roles->addWidget(sectionLabel(l10n.channelWhoSees(), m_roles));
    const GuildView *view = m_ws.servers().guildView(m_guildId);
    // The roles are taken once, when the dialog opens.
    m_chips = new RoleChips(view ? view->roles : QList<Role>(), m_roles);
    connect(m_chips, &RoleChips::toggled, this, &ChannelDialog::toggleRole);
    roles->addWidget(m_chips);
    column->addWidget(m_roles);

    m_create = addDialogActions(this, column, l10n.createAction(), looks::filled);
    connect(m_create, &QPushButton::clicked, this, [this] {
        m_tasks.start([&] { return save(); }, QStringLiteral("servers: create channel"));
    });
    m_name->setFocus();
    // Needs the widgets above to exist, as it writes to them all.
    refresh();
}

void ChannelDialog::chooseKind(ChannelKind kind)
{
    m_new.kind = kind;
    refresh();
}

void ChannelDialog::chooseParent(std::optional<QString> parentId)
{
    // No refresh() here, because nothing it updates depends on the parent.
    m_new.parentId = std::move(parentId);
}

void ChannelDialog::setPrivate(bool on)
{
    // The chosen roles are left alone, so turning the switch off and on again brings them back.
    m_new.isPrivate = on;
    refresh();
}

void ChannelDialog::toggleRole(const QString &roleId)
{
    m_new.see = toggledIn(m_new.see, roleId);
    refresh();
}

NewChannel ChannelDialog::chosen() const
{
    NewChannel chosen = m_new;
    chosen.name = m_name->text();
    return chosen;
}

QCoro::Task<> ChannelDialog::save()
{
    // A copy taken before the wait: typing while the request runs does not change what is sent.
    const NewChannel made = chosen();
    // Enter in the name field gets here even while the button is disabled, so a second save is
    // stopped here and not only by the button. An empty or blank name ends quietly.
    if (m_busy || made.name.trimmed().isEmpty())
        co_return;
    QPointer self(this);
    m_busy = true;
    m_error.clear();
    refresh();
    QString error;
    try {
        co_await m_ws.admin().saveChannel(m_guildId, std::nullopt, made.body());
    } catch (const Cancelled &) {
        co_return;
    } catch (...) {
        error = explain(L10n::of(), std::current_exception());
    }
    // The dialog may have been closed and destroyed during the wait; its members are used only
    // after this.
    if (!self)
        co_return;
    m_busy = false;
    m_error = error;
    // An empty text stands for success, so a failure must come with a non-empty explanation.
    if (error.isEmpty()) {
        accept();
        co_return;
    }
    refresh();
}

void ChannelDialog::refresh()
{
    m_kinds->setSelected({m_new.kind});
    m_errorLine->setText(m_error);
    m_errorLine->setVisible(!m_error.isEmpty());
    if (m_categoryBlock)
        m_categoryBlock->setVisible(m_new.kind != ChannelKind::Category);
    m_private->setChecked(m_new.isPrivate);
    m_roles->setVisible(m_new.isPrivate);
    m_chips->setSelected(m_new.see);
    // Depends only on a running save; with an empty name the button stays enabled and save() does
    // nothing.
    m_create->setEnabled(!m_busy);
}

QCoro::Task<> createChannel(QWidget *context, Workspace &workspace, QString guildId, std::optional<QString> parentId)
{
    if (!context)
        co_return;
    // The dialog starts as a text channel and is parented to the whole window, not to the widget
    // that asked for it.
    co_await showModalOnce(new ChannelDialog(workspace, std::move(guildId), std::move(parentId), ChannelKind::Text,
                                             context->window()));
}

} // namespace tarvolin

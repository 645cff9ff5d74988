/*
 * Shows a server's roles as a list next to an editor for one of them, and rebuilds the list from
 * the store after each change while the editor stays alive. refresh() settles which role is shown,
 * creates, replaces or updates the editor, and then calls fillList(), which reads the editor to
 * mark the selected row and lays out list, divider and editor. Clicks go through select(), which
 * stops at unsaved edits before it changes the selection. createRole() and askRoleName() are
 * coroutines, so after each wait they check that their widget still exists before touching it.
 */
#include "ui/server_settings/roles_page.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/server_admin.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/dialog_frame.h"
#include "ui/common/explain.h"
#include "ui/common/modal_layer.h"
#include "ui/common/nav_row.h"
#include "ui/common/plain_tooltip.h"
#include "ui/common/role_dot.h"
#include "ui/common/themed_icon.h"
#include "ui/common/toast.h"
#include "ui/server_settings/role_editor.h"
#include "ui/server_settings/role_rules.h"
#include "ui/server_settings/server_settings_metrics.h"
#include "ui/settings/choice_chip.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/unsaved_guard.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>

namespace tarvolin {

using namespace server_settings_metrics;

namespace {

// The mark of a role whose editor holds unsaved edits.
class UnsavedDot : public QWidget
{
public:
    explicit UnsavedDot(QWidget *parent = nullptr) : QWidget(parent)
    {
        setFixedSize(unsavedDot, unsavedDot);
        setAccessibleName(L10n::of().youHaveUnsavedChanges());
        // Reads back the accessible name, so it has to come after the line that sets it.
        setToolTip(plainToolTip(accessibleName()));
    }

    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The colour is looked up at each paint, so a repaint picks up the palette then in force.
        p.setBrush(TarvolinTheme::paletteOf(this).warning);
        p.drawEllipse(rect());
    }
};

} // namespace

RolesPage::RolesPage(Workspace &workspace, QString guildId, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_guildId(std::move(guildId))
{
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_divider = new QWidget(this);
    // A plain child widget paints no background of its own; without this the border colour set as
    // Window below would not show.
    m_divider->setAutoFillBackground(true);
    m_divider->setFixedWidth(1);
    QPalette colours = m_divider->palette();
    colours.setColor(QPalette::Window, TarvolinTheme::paletteOf(this).border);
    m_divider->setPalette(colours);
    connect(&m_ws, &Workspace::changed, this, &RolesPage::refresh);
    // The signal carries the id of the server whose members changed; changes in other servers are
    // ignored.
    connect(&m_ws.servers(), &Servers::membersChanged, this, [this](const QString &id) {
        if (id == m_guildId)
            refresh();
    });
    // Comes last because fillList() puts m_divider into m_layout, so both must exist by now.
    refresh();
}

void RolesPage::select(const QString &roleId)
{
    // Tested before the guard, so a click on the role already shown does nothing even while it
    // holds edits.
    if (m_editor && m_editor->role().id == roleId)
        return;
    if (UnsavedGuard::blocks(this))
        return;
    m_selected = roleId;
    refresh();
}

// Applies the same outranksRole() test as the lock icon in fillList(), so the text and the icon
// agree. The list is empty when the store has no such server.
QStringList RolesPage::listed() const
{
    QStringList names;
    const GuildView *view = m_ws.servers().guildView(m_guildId);
    if (!view)
        return names;
    const QString &me = m_ws.account().me().id;
    const QStringList mine = m_ws.servers().myRoles(m_guildId);
    for (const Role &role : view->roles)
        names << role.name + (view->outranksRole(me, mine, role) ? QString() : QStringLiteral(" (locked)"));
    return names;
}

void RolesPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // With wideFrom at 600, a width of 599 is narrow and 600 is wide. The list is rebuilt only
    // when that answer flips, since chips and rows are different widgets; the editor is kept, and
    // its edits with it.
    const bool narrow = width() < wideFrom;
    if (narrow != m_narrow) {
        m_narrow = narrow;
        m_layout->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        m_divider->setVisible(!narrow);
        fillList();
    }
}

void RolesPage::refresh()
{
    const GuildView *view = m_ws.servers().guildView(m_guildId);
    if (!view)
        return;   // the dialog closes itself
    // The page's own choice is only an input here: m_selected may be unset, and the result may be
    // no role at all.
    const std::optional<Role> role =
        shownRole(*view, m_selected, m_ws.account().me().id, m_ws.servers().myRoles(m_guildId));
    // An editor serves one role for its whole life. When another role, or none, is to be shown it
    // is dropped, and the unsaved mark goes with it.
    if (m_editor && (!role || m_editor->role().id != role->id)) {
        m_editor->hide();
        m_editor->deleteLater();
        m_editor = nullptr;
        m_unsaved.reset();
    }
    if (role && !m_editor) {
        m_editor = new RoleEditor(m_ws, m_guildId, *role, this);
        const QString id = role->id;
        // The id is captured by value, so an editor that reports no edits clears the mark only if
        // it belongs to its own role.
        connect(m_editor, &RoleEditor::holdsEditsChanged, this, [this, id](bool holds) {
            if (holds)
                m_unsaved = id;
            else if (m_unsaved == id)
                m_unsaved.reset();
            fillList();
        });
        // Forgets the choice first, so that refresh() does not ask for the deleted role again.
        connect(m_editor, &RoleEditor::deleted, this, [this] {
            m_selected.reset();
            refresh();
        });
        // Anything signalled inside the editor's constructor came before the connection above, so
        // the starting state is read directly.
        m_unsaved = m_editor->holdsEdits() ? std::optional(id) : std::nullopt;
    } else if (role) {
        // The same role again: the editor is handed the store's current copy instead of being
        // rebuilt, which would lose what was typed.
        m_editor->follow(*role);
    }
    fillList();
}

// Builds a fresh list on every call and swaps it in for the old one. It must run after the editor
// is settled, because both the highlight and the layout depend on m_editor.
void RolesPage::fillList()
{
    const GuildView *view = m_ws.servers().guildView(m_guildId);
    if (!view)
        return;
    if (m_list) {
        m_list->hide();
        // A click on a row leads here through select(), so the row may still be emitting its
        // signal. Deleting it at once would pull it from under that call; it is hidden now and
        // destroyed later by the event loop.
        m_list->deleteLater();
    }
    const L10n &l10n = L10n::of();
    const QString &me = m_ws.account().me().id;
    const QStringList mine = m_ws.servers().myRoles(m_guildId);
    // The highlight follows the editor and not m_selected, so a role shown without having been
    // picked is marked as well.
    const QString shown = m_editor ? m_editor->role().id : QString();
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget;
    auto *rows = new QBoxLayout(m_narrow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, inner);
    // Narrow gives 12 at the sides and 8 above and below; wide gives 12 all round.
    rows->setContentsMargins(rowGap, m_narrow ? gap : rowGap, rowGap, m_narrow ? gap : rowGap);
    rows->setSpacing(m_narrow ? gap : 0);
    for (const Role &role : view->roles) {
        // Copied for the click handlers, which outlive this pass over the view's roles.
        const QString id = role.id;
        if (m_narrow) {
            auto *chip = new ChoiceChip(role.name, id == shown, inner);
            chip->setLeading(new RoleDot(role, roleDot));
            connect(chip, &ChoiceChip::clicked, this, [this, id] { select(id); });
            rows->addWidget(chip);
            continue;
        }
        auto *row = new NavRow({.label = role.name, .selected = id == shown}, [this, id] { select(id); });
        row->setLeading(new RoleDot(role, roleDot));
        // The lock takes precedence: the unsaved dot appears only on a role the viewer outranks.
        // Chips in the narrow form carry neither mark.
        if (!view->outranksRole(me, mine, role))
            row->setTrailing(new ThemedIcon(QStringLiteral("lock"), lockIcon, &TarvolinPalette::textMuted));
        else if (m_unsaved == id)
            row->setTrailing(new UnsavedDot);
        rows->addWidget(row);
    }
    QAbstractButton *create = nullptr;
    if (m_narrow) {
        auto *chip = new ChoiceChip(l10n.createRole(), false, inner);
        chip->setLeading(new ThemedIcon(QStringLiteral("plus"), lockIcon, &TarvolinPalette::text));
        create = chip;
    } else {
        auto *button = new QPushButton(l10n.createRole(), inner);
        TarvolinIcon::setLeadingIcon(button, TarvolinIcon::icon(QStringLiteral("plus"), TarvolinTheme::paletteOf(this).text));
        setLook(button, looks::outlined);
        create = button;
    }
    connect(create, &QAbstractButton::clicked, this,
            [this] { m_tasks.start([this] { return createRole(); }, QStringLiteral("server settings: create role")); });
    if (!m_narrow)
        rows->addSpacing(rowGap);
    rows->addWidget(create);
    rows->addStretch();
    // Hands inner, created without a parent, over to the scroll area, which then owns it and the
    // rows in it.
    scroll->setWidget(inner);
    if (m_narrow) {
        scroll->setFixedHeight(settings_metrics::chipsHeight);
        scroll->setMaximumWidth(QWIDGETSIZE_MAX);
        // It scrolls sideways by wheel and keys; a bar would take the chips' room.
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        scroll->setFixedWidth(roleColumn);
        scroll->setMaximumHeight(QWIDGETSIZE_MAX);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    m_list = scroll;
    // Empties the layout so that list, divider and editor can be added again in that order; the
    // editor is only taken out and put back.
    while (QLayoutItem *item = m_layout->takeAt(0))
        delete item;   // the widgets stay
    m_layout->addWidget(m_list);
    m_list->show();
    m_layout->addWidget(m_divider);
    if (m_editor)
        m_layout->addWidget(m_editor, 1);
}

QCoro::Task<> RolesPage::createRole()
{
    // Checked before asking for a name, because showing the new role would replace the editor and
    // its edits.
    if (UnsavedGuard::blocks(this))
        co_return;
    QPointer self(this);
    const std::optional<QString> name = co_await askRoleName(this);
    if (!self || !name)
        co_return;
    // Copied into the coroutine, since the page and its members may be gone while the request
    // runs.
    const QString guildId = m_guildId;
    std::exception_ptr failure;
    Role created;
    try {
        const std::optional<QString> newRole;
        const QSet<QString> noRights;
        created = co_await m_ws.admin().saveRole(guildId, newRole, *name, noRights);
    } catch (...) {
        // Kept for later, so that the toast is shown only once the page is known to exist.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        toast(this, explain(L10n::of(), failure));
        co_return;
    }
    m_selected = created.id;
    refresh();
}

QCoro::Task<std::optional<QString>> askRoleName(QWidget *context)
{
    if (!context)
        co_return std::nullopt;
    const L10n &l10n = L10n::of();
    // The dialog belongs to the window and may be destroyed with it during the wait, which this
    // pointer reveals.
    QPointer<QDialog> dialog = new QDialog(context->window());
    QVBoxLayout *column = DialogFrame(dialog, l10n.createRole(), rowGap, settings_metrics::dialogPadding).column;
    column->addWidget(settingsLabel(l10n.roleName(), settings_metrics::heading, &TarvolinPalette::text, dialog));
    auto *field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("roleName"));
    field->setPlaceholderText(l10n.roleNameExample());
    field->setMaxLength(nameLimit);
    field->setFixedWidth(askNameWidth);
    column->addWidget(field);
    auto *note = settingsLabel(l10n.newRoleNote(), settings_metrics::note, &TarvolinPalette::textMuted, dialog);
    note->setMaximumWidth(askNameWidth);
    column->addWidget(note);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(l10n.cancel(), dialog);
    auto *create = new QPushButton(l10n.create(), dialog);
    create->setObjectName(QStringLiteral("create"));
    setLook(create, looks::filled);
    // The field starts empty and textChanged fires only on a change, so the starting state is set
    // by hand.
    create->setEnabled(false);
    // Enter goes to the field, which creates only with a name; no button takes it.
    cancel->setAutoDefault(false);
    create->setAutoDefault(false);
    buttons->addWidget(cancel);
    buttons->addWidget(create);
    column->addLayout(buttons);
    // Surrounding spaces do not count: three spaces leave the button disabled, " a " enables it.
    QObject::connect(field, &QLineEdit::textChanged, create,
                     [create](const QString &text) { create->setEnabled(!text.trimmed().isEmpty()); });
    QObject::connect(field, &QLineEdit::returnPressed, dialog, [dialog = dialog.data(), field] {
        if (!field->text().trimmed().isEmpty())
            dialog->accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(create, &QPushButton::clicked, dialog, &QDialog::accept);
    field->setFocus();
    const int result = co_await showModal(dialog);
    if (!dialog)
        co_return std::nullopt;
    // The field is the dialog's child, so its text is read after the check above and before the
    // dialog is released.
    const QString name = field->text().trimmed();
    dialog->deleteLater();
    if (result != QDialog::Accepted || name.isEmpty())
        co_return std::nullopt;
    co_return name;
}

} // namespace tarvolin

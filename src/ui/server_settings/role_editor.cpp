/*
 * Shows one role as a form and carries its edits to the store. The controls write into m_form,
 * while m_role keeps the role as last taken from the store; the difference between the two decides
 * whether the save bar is up. build() lays out the whole form from m_form, and changed() only
 * refreshes the save bar, the delete button and the signal to listeners. Control handlers call
 * changed(), whereas follow(), reset() and a successful save() replace state first and then
 * rebuild. m_saving holds back a second save and incoming updates while a request runs.
 */
#include "ui/server_settings/role_editor.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/server_admin.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/attempt.h"
#include "ui/common/confirm.h"
#include "ui/common/explain.h"
#include "ui/common/themed_icon.h"
#include "ui/common/toast.h"
#include "ui/server_settings/server_settings_metrics.h"
#include "ui/settings/save_bar.h"
#include "ui/settings/settings_body.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/toggle_switch.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace server_settings_metrics;

namespace {

// One name colour: a disc of the colour (an empty outline for none) in a ring while chosen.
class Swatch : public QAbstractButton
{
public:
    // The chosen state is asked for through a function at each paint, not stored, so a swatch
    // needs only a repaint when the form's colour changes.
    Swatch(std::optional<qint64> color, std::function<bool()> chosen, QWidget *parent)
        : QAbstractButton(parent), m_color(color), m_chosen(std::move(chosen))
    {
        setFixedSize(swatch, swatch);
        setCursor(Qt::PointingHandCursor);
        // The number is padded to six hex digits, so 0x00FF10 reads as "#00ff10" and does not lose
        // its leading zeros.
        setAccessibleName(color ? QStringLiteral("#%1").arg(*color, 6, 16, QLatin1Char('0')).toLower()
                                : L10n::of().noColour());
    }

    bool isChosen() const { return m_chosen(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A pen draws centred on its path, so the ring's path sits half a ring width inside the
        // widget; otherwise the outer half of the stroke would be clipped.
        const QRectF box = QRectF(rect()).adjusted(swatchRing / 2.0, swatchRing / 2.0, -swatchRing / 2.0,
                                                   -swatchRing / 2.0);
        if (isChosen()) {
            p.setPen(QPen(palette.text, swatchRing));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(box);
        }
        // The disc is inset by the ring's width plus swatchInset, which leaves a gap between the
        // disc and the ring around it.
        const QRectF disc = QRectF(rect()).adjusted(swatchInset + swatchRing, swatchInset + swatchRing,
                                                    -swatchInset - swatchRing, -swatchInset - swatchRing);
        if (m_color) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgb(QRgb(*m_color)));
        } else {
            p.setPen(QPen(palette.textMuted, swatchRing));
            p.setBrush(Qt::NoBrush);
        }
        p.drawEllipse(disc);
    }

private:
    std::optional<qint64> m_color;
    std::function<bool()> m_chosen;
};

// The framed box of one group of rights.
class GroupBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintOutlinedBox(p, rect(), groupRadius, TarvolinTheme::paletteOf(this).border);
    }
};

// The tinted note over a role the viewer may not change.
class LockBanner : public QWidget
{
public:
    explicit LockBanner(QWidget *parent) : QWidget(parent)
    {
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(rowGap, rowGap, rowGap, rowGap);
        line->setSpacing(rowGap);
        line->addWidget(new ThemedIcon(QStringLiteral("lock"), bannerIcon, &TarvolinPalette::textMuted, this));
        line->addWidget(settingsLabel(L10n::of().onlyRolesBelowYours(), settings_metrics::note,
                                      &TarvolinPalette::textSecondary, this),
                        1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(TarvolinTheme::paletteOf(this).hover);
        p.drawRoundedRect(rect(), bannerRadius, bannerRadius);
    }
};

// A line one pixel high between two rows. The border colour is read from the parent's theme once,
// when the line is made, so the parent must be given.
QWidget *divider(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette colours = line->palette();
    colours.setColor(QPalette::Window, TarvolinTheme::paletteOf(parent).border);
    line->setPalette(colours);
    return line;
}

} // namespace

// The role argument is moved into m_role, so the form is read from m_role and not from the emptied
// argument. This relies on m_role being declared before m_form in the class.
RoleEditor::RoleEditor(Workspace &workspace, QString guildId, Role role, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_guildId(std::move(guildId)), m_role(std::move(role)),
      m_form(RoleForm::of(m_role))
{
    // The body and the bar must both exist before build(), which fills the first and, through
    // changed(), updates the second.
    m_body = new SettingsBody(this);
    m_bar = new SaveBar(
        [this] { reset(); }, [this] { m_tasks.start([this] { return save(); }, QStringLiteral("server settings: save role")); },
        this);
    m_bar->hide();
    build();
}

// Asked of the store on each call, so a change in the viewer's own roles counts at once. Without a
// view of the server the answer is no.
bool RoleEditor::canEdit() const
{
    const GuildView *view = m_ws.servers().guildView(m_guildId);
    return view && view->outranksRole(m_ws.account().me().id, m_ws.servers().myRoles(m_guildId), m_role);
}

// Counts from the member list on each call; follow() compares the result with the count last shown
// to tell whether the label is out of date.
qsizetype RoleEditor::holders() const
{
    const QList<Member> *members = m_ws.servers().membersOf(m_guildId);
    if (!members)
        return 0;
    return std::count_if(members->begin(), members->end(),
                         [this](const Member &member) { return member.roleIds.contains(m_role.id); });
}

// Empty for the everyone role, which gets no colour row. The swatches are handed out as plain
// widgets because their class is local to this file.
QList<QWidget *> RoleEditor::swatches() const
{
    if (!m_swatches)
        return {};
    QList<QWidget *> all;
    for (Swatch *one : m_swatches->findChildren<Swatch *>())
        all.append(one);
    return all;
}

// Lays the form out anew from m_form, so unsaved edits come back in the new controls. Without a
// view of the server it returns before clearing anything and leaves the body as it was.
void RoleEditor::build()
{
    const L10n &l10n = L10n::of();
    const GuildView *view = m_ws.servers().guildView(m_guildId);
    if (!view)
        return;
    const bool editable = canEdit();
    // Remembered, like m_builtHolders below, so that follow() can tell whether the form on screen
    // still matches the store.
    m_builtEditable = editable;
    m_body->clear();
    // These pointers belong to the layout just cleared. The colour row and the delete button are
    // not made for each role, so their pointers must go back to null here for swatches() and
    // changed() to test.
    m_switches.clear();
    m_swatches = nullptr;
    m_deleteButton = nullptr;
    if (!editable) {
        m_body->add(new LockBanner(nullptr));
        m_body->addSpace(fieldGap);
    }
    m_body->add(settingsLabel(l10n.roleName(), settings_metrics::heading, &TarvolinPalette::text, nullptr));
    m_name = new QLineEdit(m_form.name);
    m_name->setMaxLength(nameLimit);
    m_name->setEnabled(editable && !m_role.everyone);
    // textEdited reports only the user's typing, not text set by code. The handler updates the
    // form and clears the name error in place; a rebuild here would replace the field under the
    // cursor.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_form.name = text;
        m_nameError.reset();
        setFieldError(m_name, false);
        m_nameErrorLabel->hide();
        changed();
    });
    m_body->add(m_name);
    // The label is made even without an error, so that save() can fill and show it later. An error
    // still held from an earlier save attempt is shown again after a rebuild.
    auto *error = settingsLabel(m_nameError.value_or(QString()), settings_metrics::note, &TarvolinPalette::danger, nullptr);
    error->setVisible(m_nameError.has_value());
    setFieldError(m_name, m_nameError.has_value());
    m_nameErrorLabel = error;
    m_body->add(error);
    m_builtHolders = holders();
    m_body->add(settingsLabel(m_role.everyone ? l10n.everyoneHasThisRole() : l10n.roleCount(int(m_builtHolders)),
                              settings_metrics::note, &TarvolinPalette::textMuted, nullptr));
    if (!m_role.everyone) {
        m_body->addSpace(fieldGap);
        m_body->add(settingsLabel(l10n.nameColour(), settings_metrics::heading, &TarvolinPalette::text, nullptr));
        m_body->addSpace(gap);
        m_swatches = new QWidget;
        auto *line = new QHBoxLayout(m_swatches);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(gap);
        for (const std::optional<qint64> color : roleSwatches()) {
            // Both sides are optionals, so the swatch for no colour is chosen exactly when the
            // form holds none.
            auto *one = new Swatch(color, [this, color] { return m_form.color == color; }, m_swatches);
            one->setEnabled(editable);
            connect(one, &QAbstractButton::clicked, this, [this, color] {
                m_form.color = color;
                m_swatches->update();
                // Each swatch is repainted, since the ring must leave the old choice as well as
                // appear on the new one.
                for (QWidget *each : swatches())
                    each->update();
                changed();
            });
            line->addWidget(one);
        }
        line->addStretch();
        m_body->add(m_swatches);
    }
    m_body->addSpace(settings_metrics::sectionGap);
    m_body->add(settingsLabel(l10n.rights(), settings_metrics::heading, &TarvolinPalette::text, nullptr));
    for (const PermissionGroup &group : permissionGroups(l10n)) {
        m_body->addSpace(rowGap);
        auto *box = new GroupBox;
        auto *rows = new QVBoxLayout(box);
        // One pixel is left free on each side so the rows and dividers, which are painted over
        // their parent, do not cover the frame.
        rows->setContentsMargins(1, 1, 1, 1);
        rows->setSpacing(0);
        auto *header = new QLabel(box);
        header->setTextFormat(Qt::RichText);
        // The label takes rich text, so the title and subtitle are escaped to keep characters such
        // as < and & from being read as markup.
        header->setText(QStringLiteral("<b>") + group.title.toHtmlEscaped() + QStringLiteral("</b>")
                        + (group.subtitle.isEmpty() ? QString()
                                                    : QStringLiteral("&nbsp;&nbsp;<span style=\"color:%1\">%2</span>")
                                                          .arg(TarvolinTheme::paletteOf(this).textMuted.name(),
                                                               group.subtitle.toHtmlEscaped())));
        header->setContentsMargins(rowGap, rowGap, rowGap, rowGap);
        rows->addWidget(header);
        for (const Permission permission : group.permissions) {
            rows->addWidget(divider(box));
            const QString name = wireName(permission);
            // Ranking above the role is not enough: the viewer must also hold a right to switch
            // it. A right they lack still shows its state, with a disabled switch and a hint
            // saying why.
            const bool held = view->can(permission);
            QString hint = permissionHint(l10n, permission);
            if (!held)
                hint += QStringLiteral(" · ") + l10n.youLackThisRight();
            // The state comes from the form, not the role, so a switch the user flipped survives a
            // rebuild. It is set before the signal is connected, so building does not count as an
            // edit.
            auto *toggle = new ToggleSwitch(m_form.permissions.contains(name), permissionTitle(l10n, permission));
            toggle->setEnabled(editable && held);
            connect(toggle, &QAbstractButton::toggled, this, [this, name](bool on) {
                // Only this right's name is added or removed. Names in the role that have no
                // switch here stay in the set and go back with the next save.
                if (on)
                    m_form.permissions.insert(name);
                else
                    m_form.permissions.remove(name);
                changed();
            });
            m_switches.append(toggle);
            auto *row = new QWidget(box);
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(rowGap, gap, rowGap, gap);
            auto *texts = new QVBoxLayout;
            texts->setSpacing(lineGap);
            texts->addWidget(settingsLabel(permissionTitle(l10n, permission), settings_metrics::rowTitle,
                                           &TarvolinPalette::text, row));
            texts->addWidget(settingsLabel(hint, meta, &TarvolinPalette::textMuted, row));
            line->addLayout(texts, 1);
            toggle->setParent(row);
            line->addWidget(toggle);
            rows->addWidget(row);
        }
        m_body->add(box);
    }
    if (editable && !m_role.everyone) {
        m_body->addSpace(fieldGap);
        auto *line = new QWidget;
        auto *right = new QHBoxLayout(line);
        right->setContentsMargins(0, 0, 0, 0);
        right->addStretch();
        auto *remove = new QPushButton(l10n.deleteRole(), line);
        TarvolinIcon::setLeadingIcon(remove, TarvolinIcon::icon(QStringLiteral("trash"), TarvolinTheme::paletteOf(this).danger));
        setLook(remove, looks::borderedDanger);
        remove->setEnabled(!m_saving);
        connect(remove, &QPushButton::clicked, this,
                [this] { m_tasks.start([this] { return deleteRole(); }, QStringLiteral("server settings: delete role")); });
        right->addWidget(remove);
        m_deleteButton = remove;
        m_body->add(line);
    }
    // Brings the bar, the layout and the listeners in line with the state just built, for example
    // hiding the bar after reset().
    changed();
}

// Called after each change to the form, m_error or m_saving that does not need new controls. The
// bar also stays up for an error alone, so a failed save remains visible even if the edits are
// undone by hand.
void RoleEditor::changed()
{
    if (m_deleteButton)
        m_deleteButton->setEnabled(!m_saving);
    m_bar->setBusy(m_saving);
    m_bar->setError(m_error);
    m_bar->setVisible(holdsEdits() || m_error.has_value());
    arrange();
    // Listeners hear only of a flip: typing three letters into an untouched name sends one signal,
    // and deleting them again sends one more. The value is stored before the signal goes out, so a
    // listener that leads back here does not set it off twice.
    if (holdsEdits() != m_reportedHolds) {
        m_reportedHolds = holdsEdits();
        Q_EMIT holdsEditsChanged(m_reportedHolds);
    }
}

// Updates are ignored during a save, which reads the role from the store itself once it succeeds.
void RoleEditor::follow(const Role &fresh)
{
    if (m_saving)
        return;
    // Position is compared too, although the form does not show it, because the viewer's rank over
    // the role may depend on it.
    const bool same = RoleForm::of(fresh) == RoleForm::of(m_role) && fresh.position == m_role.position;
    if (same && canEdit() == m_builtEditable && holders() == m_builtHolders)
        return;   // nothing the editor shows changed
    // Must be worked out against the old role, before it is replaced. If "Mods" becomes
    // "Moderators" in the store, an untouched form still says "Mods" and would otherwise look
    // edited. A form the user did edit is kept and from then on compared with the new role.
    const bool touched = m_form.differsFrom(m_role);
    m_role = fresh;
    if (!touched)
        m_form = RoleForm::of(fresh);
    build();
}

// An empty name, or one of spaces only, stops here with an error at the field and sends nothing. A
// call made while a save is running does nothing either.
QCoro::Task<> RoleEditor::save()
{
    const QString name = m_form.name.trimmed();
    if (name.isEmpty()) {
        m_nameError = L10n::of().enterRoleName();
        m_nameErrorLabel->setVisible(true);
        m_nameErrorLabel->setText(*m_nameError);
        setFieldError(m_name, true);
        co_return;
    }
    if (m_saving)
        co_return;
    // The editor may be deleted while the request runs. The pointer lives in the coroutine, not
    // the widget, so it can be tested afterwards, before any member is touched.
    QPointer self(this);
    m_saving = true;
    m_error.reset();
    changed();
    std::exception_ptr failure;
    try {
        const std::optional<QString> roleId = m_role.id;
        co_await m_ws.admin().saveRole(m_guildId, roleId, name, m_form.permissions, m_form.color);
    } catch (...) {
        // The exception is kept rather than handled here, because showing it uses members and must
        // wait for the check that the editor still exists.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    m_saving = false;
    if (failure) {
        // The form is left as the user had it, so the edits stay under the bar and can be saved
        // again.
        m_error = explain(L10n::of(), failure);
        changed();
        co_return;
    }
    // The store holds the role as saved by now; the form matches it.
    if (const GuildView *view = m_ws.servers().guildView(m_guildId)) {
        for (const Role &role : view->roles) {
            if (role.id == m_role.id)
                m_role = role;
        }
    }
    // The form takes the name as it was sent: after saving " Mods " the rebuilt field shows
    // "Mods".
    m_form.name = name;
    toast(this, L10n::of().saved());
    build();
}

// Goes back to m_role, which follow() may have renewed since the editing began, so the user gets
// the latest role received and not the one first opened. Both errors go with the edits.
void RoleEditor::reset()
{
    m_form = RoleForm::of(m_role);
    m_error.reset();
    m_nameError.reset();
    build();
}

QCoro::Task<> RoleEditor::deleteRole()
{
    QPointer self(this);
    const L10n &l10n = L10n::of();
    // The ids are copied before the question is asked, so the role deleted is the one named in the
    // dialog even if follow() replaces m_role while it is open.
    const QString guildId = m_guildId;
    const QString roleId = m_role.id;
    const QString title = l10n.deleteRole();
    const QString body = l10n.deleteRoleBody(m_role.name);
    const QString action = l10n.deleteAction();
    const bool sure = co_await confirm(this, title, body, action);
    if (!self || !sure)
        co_return;
    const bool done = co_await attempt(this, m_ws.admin().deleteRole(guildId, roleId));
    // Sent only after a delete that succeeded; a cancelled question or a failed request leaves the
    // editor as it was.
    if (self && done)
        Q_EMIT deleted();
}

void RoleEditor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

// Runs on each resize and from changed(), since both the available space and the bar's visibility
// affect the layout.
void RoleEditor::arrange()
{
    m_bar->arrangeOver(m_body, rect(), barRoom);
}

} // namespace tarvolin

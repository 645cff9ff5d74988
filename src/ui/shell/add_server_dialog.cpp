/*
 * Leads the user through creating a server or joining one by invite, as three stacked pages of one
 * dialog. The state lives in m_join, m_preview, m_busy and m_error; code changes these and then
 * calls refresh, which picks the page and updates the controls. Joining takes two runs of the
 * coroutine go: the first looks the code up and stores the preview, the second joins or opens the
 * server and accepts the dialog. The dialog can be deleted while go waits, so go checks for that
 * before touching members again.
 */
#include "ui/shell/add_server_dialog.h"

#include "design_system/looks.h"
#include "l10n/l10n.h"
#include "state/store/place.h"
#include "state/store/server_admin.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/width_bands.h"
#include "ui/common/explain.h"
#include "ui/common/modal_layer.h"
#include "ui/common/toast.h"
#include "ui/servers/create_server_dialog.h"
#include "ui/servers/invite_join.h"
#include "ui/common/tone_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvolin {

namespace {
constexpr int kPadding = 24;
constexpr int kGap = 12;
// The field is this wide where the window has room and no narrower than the least width.
constexpr int kFieldWidth = 380;
constexpr int kLeastFieldWidth = 200;
// Room kept between the dialog and each side of a narrow window.
constexpr int kWindowMargin = 16;
}

AddServerDialog::AddServerDialog(Workspace &store, bool join, QWidget *parent)
    : QDialog(parent), m_store(&store), m_openedOnJoin(join), m_join(join)
{
    setModal(true);
    m_pages = new QStackedLayout(this);
    m_create = makeCreate();
    m_joinForm = makeJoin();
    m_invite = makeInvite();
    m_pages->addWidget(m_create);
    m_pages->addWidget(m_joinForm);
    m_pages->addWidget(m_invite);
    // Through refresh this reaches the field, both buttons and the invite page, so all three pages
    // must be built first.
    setJoin(join);
    if (parent)
        parent->window()->installEventFilter(this);
    fitWidth();
}

void AddServerDialog::fitWidth()
{
    const QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
    const int room = window ? window->width() - 2 * (kPadding + kWindowMargin) : kFieldWidth;
    // The room left by padding and margins is kept between the two limits: a window 500 wide
    // leaves 420 and gives 380, one 400 wide gives 320, and one 250 wide leaves 170 and gives 200.
    const int width = std::clamp(room, kLeastFieldWidth, kFieldWidth);
    // setFixedWidth sets the maximum too, so the maximum tells the width applied last. Resizes
    // that don't change the result, such as height changes, stop here without another adjustSize.
    if (m_field->maximumWidth() == width)
        return;
    m_field->setFixedWidth(width);
    if (isWindow())
        adjustSize();
}

bool AddServerDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && parentWidget() && watched == parentWidget()->window())
        fitWidth();
    // The resize is only observed; the base class decides whether the event goes on to the window.
    return QDialog::eventFilter(watched, event);
}

QWidget *AddServerDialog::makeCreate()
{
    auto *create = new CreateServerDialog(*m_store, this);
    // Its own width in a wide window; a narrow one's dialog is the window's width, and so is it.
    if (!parentWidget() || !width_bands::isNarrow(parentWidget()->window()->width()))
        create->setMaximumWidth(create->sizeHint().width());
    connect(create, &CreateServerDialog::joinRequested, this, [this] { setJoin(true); });
    connect(create, &CreateServerDialog::closeRequested, this, [this](const QString &notice) {
        // The notice goes on the parent's window because this dialog closes right after it.
        if (!notice.isEmpty() && parentWidget())
            toast(parentWidget()->window(), notice);
        reject();
    });
    return create;
}

QWidget *AddServerDialog::makeJoin()
{
    const L10n &l10n = L10n::of();
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kGap);
    auto *title = new QLabel(l10n.joinAServer(), page);
    title->setTextFormat(Qt::PlainText);
    setLook(title, looks::dialogTitle);
    auto *label = new QLabel(l10n.inviteLinkOrCode(), page);
    label->setTextFormat(Qt::PlainText);
    m_field = new QLineEdit(page);
    label->setBuddy(m_field);
    m_fieldError = new ToneLabel(QString(), tokens::bodySmall, &TarvolinPalette::danger, page);
    m_fieldError->setObjectName(QStringLiteral("fieldError"));
    column->addWidget(title);
    column->addWidget(label);
    column->addWidget(m_field);
    column->addWidget(m_fieldError);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // The wording follows the same flag as the click handler below: a dialog opened on the join
    // form closes, while one that came from the create form goes back to it.
    m_leave = new QPushButton(m_openedOnJoin ? l10n.cancel()
                                             : l10n.back(),
                              page);
    m_find = new QPushButton(l10n.find(), page);
    setLook(m_find, looks::filled);
    m_find->setDefault(true);
    buttons->addWidget(m_leave);
    buttons->addWidget(m_find);
    column->addLayout(buttons);
    connect(m_leave, &QPushButton::clicked, this, [this] {
        if (m_openedOnJoin) {
            reject();
            return;
        }
        m_error.clear();
        setJoin(false);
    });
    connect(m_field, &QLineEdit::textChanged, this, &AddServerDialog::refresh);
    // Return in the field and a click on the button start the same step; a second start while one
    // is running ends at the m_busy test in go.
    auto runGo = [this] { m_tasks.start([&] { return go(); }, QStringLiteral("add server: go")); };
    connect(m_field, &QLineEdit::returnPressed, this, runGo);
    connect(m_find, &QPushButton::clicked, this, runGo);
    return page;
}

InviteJoin *AddServerDialog::makeInvite()
{
    auto runJoin = [this] { m_tasks.start([&] { return go(); }, QStringLiteral("add server: join")); };
    auto another = [this] {
        // Without a preview the next go looks the code up again instead of joining.
        m_preview.reset();
        m_error.clear();
        refresh();
        m_field->setFocus();
    };
    return new InviteJoin(runJoin, another, [this] { reject(); }, this);
}

QString AddServerDialog::error() const
{
    return m_error;
}

void AddServerDialog::setJoin(bool join)
{
    m_join = join;
    // Every page counts towards the dialog's least size: the create form's only while it shows.
    m_create->setMinimumSize(join ? QSize(0, 0) : m_create->sizeHint());
    // Ignored takes the create form's size hint out of the layout while joining; Preferred brings
    // it back when the form is shown again.
    const QSizePolicy::Policy fit = join ? QSizePolicy::Ignored : QSizePolicy::Preferred;
    m_create->setSizePolicy(fit, fit);
    const L10n &l10n = L10n::of();
    setWindowTitle(join ? l10n.joinAServer()
                        : l10n.createAServer());
    refresh();
    if (join)
        m_field->setFocus();
}

QPushButton *AddServerDialog::joinButton() const
{
    return m_invite->mainButton();
}

void AddServerDialog::refresh()
{
    // This is the one place that switches pages, so the page always follows from the state at the
    // latest refresh.
    m_pages->setCurrentWidget(!m_join ? m_create : showsInvite() ? m_invite : m_joinForm);
    m_fieldError->setText(m_error);
    // An error appears in one place: below the field on the join form, or inside the invite page
    // through its state.
    m_fieldError->setVisible(!m_error.isEmpty() && !showsInvite());
    setFieldError(m_field, !m_error.isEmpty() && !showsInvite());
    m_field->setEnabled(!m_busy);
    m_find->setEnabled(!m_busy && !m_field->text().trimmed().isEmpty());
    m_leave->setEnabled(!m_busy);
    if (showsInvite()) {
        // Membership is looked up at each refresh and not stored with the preview, so a server
        // joined in the meantime counts.
        const bool held = m_preview && m_store && m_store->servers().guilds().contains(m_preview->guildId);
        m_invite->setState({.preview = m_preview, .joined = held, .busy = m_busy, .error = m_error});
    }
}

QCoro::Task<> AddServerDialog::go()
{
    const QString code = m_field->text().trimmed();
    if (code.isEmpty() || m_busy || !m_store)
        co_return;
    // The dialog can go away at each co_await, so self is tested after every one before a member
    // is used.
    QPointer self(this);
    QPointer<Workspace> store = m_store;
    m_busy = true;
    m_error.clear();
    QString failure;
    bool done = false;
    try {
        if (!m_preview) {
            m_previewing = true;
            refresh();
            InvitePreview preview = co_await store->admin().previewInvite(code);
            if (!self)
                co_return;
            m_preview = std::move(preview);
        } else {
            // The copy lives in the coroutine's frame, so its code stays valid during the join
            // even if m_preview is reset meanwhile.
            const InvitePreview preview = *m_preview;
            refresh();
            // A server the user already belongs to is simply opened, with no join request.
            if (store->servers().guilds().contains(preview.guildId)) {
                store->place().openGuild(preview.guildId);
            } else {
                co_await store->admin().join(preview.code);
                if (!self)
                    co_return;
            }
            done = true;
        }
    } catch (...) {
        // Only a local is written here, because the dialog may already be gone when the failure
        // arrives.
        failure = explain(L10n::of(), std::current_exception());
    }
    // The dialog closed meanwhile: the result goes nowhere.
    if (!self)
        co_return;
    m_previewing = false;
    m_busy = false;
    // A failed join keeps m_preview, so the invite page can show the error and the next go tries
    // the join again.
    m_error = failure;
    refresh();
    // Accepting comes last, after the state is settled, and only a finished join or opening gets
    // here; a preview or a failure leaves the dialog open.
    if (done)
        accept();
}

void showAddServer(Workspace &store, bool join, QWidget *parent)
{
    auto *dialog = new AddServerDialog(store, join, parent);
    // The dialog deletes itself once closed, which is why go holds it through a QPointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    ModalLayer::open(dialog);
}

} // namespace tarvolin

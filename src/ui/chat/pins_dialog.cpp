/*
 * Loads a channel's pinned messages and shows them as a scrolling list, with a skeleton, an error
 * or an empty notice in its place when there is no list to show. Each reload swaps in the
 * skeleton, starts a numbered request and, when the answer comes, swaps in the matching view
 * through one shared helper. The number lets a late answer be told from the current one. Unpinning
 * does not edit the list in place but reloads it after the server has agreed.
 */
#include "ui/chat/pins_dialog.h"

#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/messages.h"
#include "state/store/workspace.h"
#include "ui/chat/markdown_text.h"
#include "ui/chat/message_tile.h"
#include "ui/text/emoji_forms.h"
#include "ui/text/time_text.h"
#include "ui/common/attempt.h"
#include "ui/common/avatar.h"
#include "ui/common/empty_state.h"
#include "ui/common/explain.h"
#include "ui/common/icon_action.h"
#include "ui/skeletons/cards_skeleton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tarvolin {

namespace {
constexpr int kWidth = 520;
constexpr int kHeight = 480;
constexpr int kRowSpace = 12;
constexpr int kAvatar = 32;

// The list's room: 520 by 480 where the window allows, narrower and shorter where it does not.
class Room : public QWidget
{
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {kWidth, kHeight}; }
    // Without this the layout inside would pass on its content's minimum size and keep the dialog
    // from shrinking in a small window.
    QSize minimumSizeHint() const override { return {0, 0}; }
};

}  // namespace

PinsDialog::PinsDialog(Workspace &store, Channel channel, bool mayUnpin,
                       std::function<void(const QString &)> jump, QWidget *parent)
    : QDialog(parent), m_store(store), m_channel(std::move(channel)), m_mayUnpin(mayUnpin), m_jump(std::move(jump))
{
    const L10n &l10n = L10n::of();
    setModal(true);
    setWindowTitle(l10n.pinnedMessages());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    auto *title = new QLabel(l10n.pinnedMessages(), this);
    title->setTextFormat(Qt::PlainText);
    setLook(title, looks::dialogTitle);
    column->addWidget(title);
    auto *area = new Room(this);
    m_content = new QStackedLayout(area);
    column->addWidget(area);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *close = new QPushButton(l10n.close(), this);
    buttons->addWidget(close);
    column->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because showing the skeleton already needs m_content.
    reload();
}

// Shows the skeleton and asks anew. Calling it while an earlier request is running is fine: if
// request 1 answers after request 2 has started, m_asks is 2 and the first answer is dropped.
void PinsDialog::reload()
{
    showLoading();
    const quint64 ask = ++m_asks;
    // The lambda captures nothing and gets everything as parameters, which a coroutine copies into
    // its own frame, so it does not depend on the lambda object outliving the first suspension.
    // The QPointer turns null if the dialog is destroyed meanwhile.
    auto load = [](QPointer<PinsDialog> self, Messages &messages, QString channel, quint64 asked) -> QCoro::Task<> {
        QList<Message> pins;
        std::exception_ptr failure;
        try {
            pins = co_await messages.pins(channel);
        } catch (...) {
            // The failure is kept rather than shown here, so that errors pass the same check for a
            // closed dialog or a later request as results do.
            failure = std::current_exception();
        }
        // A later ask wins.
        if (!self || self->m_asks != asked)
            co_return;
        if (failure)
            self->showFailure(explain(L10n::of(), failure));
        else
            self->showPins(std::move(pins));
    };
    m_tasks.start([&] { return load(QPointer(this), m_store.messages(), m_channel.id, ask); },
                  QStringLiteral("chat: pins"));
}

// Swaps the one visible view and updates the caller's pointer to it. The old view is hidden at
// once but deleted later, because the swap can be started by a button inside it, such as Retry,
// whose click is still being handled.
static void replace(QStackedLayout *content, QWidget *&shown, QWidget *next)
{
    if (shown) {
        content->removeWidget(shown);
        shown->hide();
        shown->deleteLater();
    }
    shown = next;
    content->addWidget(next);
    content->setCurrentWidget(next);
}

void PinsDialog::showLoading()
{
    m_state = QStringLiteral("loading");
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The skeleton is made without a parent since the scroll area takes ownership of it.
    scroll->setWidget(new CardsSkeleton);
    replace(m_content, m_shown, scroll);
}

void PinsDialog::showFailure(const QString &sentence)
{
    m_state = QStringLiteral("failed");
    auto *retry = new QPushButton(L10n::of().retry());
    setLook(retry, looks::outlined);
    // Retry leads back to reload, which replaces this view, the button included, with the
    // skeleton.
    connect(retry, &QPushButton::clicked, this, &PinsDialog::reload);
    replace(m_content, m_shown, new EmptyState(QStringLiteral("warning"), sentence, {}, retry, this));
}

// Keeps the messages for pins() and builds one row each, in the order received. An empty list gets
// a notice instead of an empty scroll area.
void PinsDialog::showPins(QList<Message> pins)
{
    m_pins = std::move(pins);
    const L10n &l10n = L10n::of();
    if (m_pins.isEmpty()) {
        m_state = QStringLiteral("empty");
        replace(m_content, m_shown,
                new EmptyState(QStringLiteral("pin"), l10n.nothingPinnedYet(),
                               l10n.pinImportantMessagesSoThey(),
                               nullptr, this));
        return;
    }
    m_state = QStringLiteral("list");
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (int i = 0; i < m_pins.size(); ++i) {
        // Dividers go between rows only: three pins give two dividers.
        if (i > 0) {
            auto *divider = new QWidget(list);
            divider->setFixedHeight(1);
            // A plain QWidget child does not fill itself with its palette's Window colour unless
            // this is set, so the line would not be seen.
            divider->setAutoFillBackground(true);
            QPalette line = divider->palette();
            line.setColor(QPalette::Window, TarvolinTheme::paletteOf(this).border);
            divider->setPalette(line);
            rows->addWidget(divider);
        }
        rows->addWidget(rowOf(m_pins[i]));
    }
    // The stretch takes up spare height, so a few pins stay at the top rather than spreading out.
    rows->addStretch();
    scroll->setWidget(list);
    replace(m_content, m_shown, scroll);
}

// Builds the row without a parent; adding it to the list's layout gives it one. The content,
// sticker and attachments are each added only when present, so a message with only a file has no
// blank text line.
QWidget *PinsDialog::rowOf(const Message &message)
{
    const L10n &l10n = L10n::of();
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, kRowSpace, 0, kRowSpace);
    line->setSpacing(12);
    auto *face = new Avatar(AvatarLook{.name = message.authorName,
                                       .picture = message.authorAvatarUrl.value_or(QString()),
                                       .size = qreal(kAvatar)},
                            row);
    line->addWidget(face, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    auto *head = new QLabel(row);
    head->setTextFormat(Qt::RichText);
    const QString when = timeBySkeleton(l10n, message.createdAt, "yMMMd") + u' ' + timeBySkeleton(l10n, message.createdAt, "Hm");
    // The label is rich text, so the author's name must be escaped or its characters could act as
    // markup. Passing all three values to a single arg call also matters: a name containing "%2"
    // is not filled in again, as it would be with chained calls.
    head->setText(QStringLiteral("<b>%1</b>&nbsp;&nbsp;<span style=\"color:%2; font-size:12px\">%3</span>")
                      .arg(message.authorName.toHtmlEscaped(), palette.textMuted.name(), when.toHtmlEscaped()));
    column->addWidget(head);
    if (!message.content.isEmpty())
        column->addWidget(new MarkdownText(message.content, {}, row));
    if (message.extras().sticker) {
        auto *sticker = new QLabel(stickerLine(l10n, *message.extras().sticker), row);
        sticker->setTextFormat(Qt::PlainText);
        column->addWidget(sticker);
    }
    for (const Attachment &file : message.extras().attachments) {
        auto *name = new QLabel(file.filename, row);
        name->setTextFormat(Qt::PlainText);
        QPalette link = name->palette();
        link.setColor(QPalette::WindowText, palette.accentText);
        name->setPalette(link);
        column->addWidget(name);
    }
    line->addLayout(column, 1);
    const QString id = message.id.text();
    line->addWidget(new IconAction(QStringLiteral("arrow"), l10n.jump(),
                                   [this, id] {
                                       // The function is copied before the dialog closes, so the
                                       // jump itself no longer goes through the dialog's members.
                                       // It runs after accept, once the dialog is out of the way.
                                       const auto jump = m_jump;
                                       accept();
                                       if (jump)
                                           jump(id);
                                   },
                                   {}, false, row),
                    0, Qt::AlignTop);
    if (m_mayUnpin) {
        line->addWidget(new IconAction(QStringLiteral("close"), l10n.unpin(),
                                       [this, message] { unpin(message); }, {}, false, row),
                        0, Qt::AlignTop);
    }
    return row;
}

// Asks the server to unpin and reloads only if that succeeded and the dialog still exists. After a
// failure the list stays as it was, with the row in place.
void PinsDialog::unpin(const Message &message)
{
    auto run = [](QPointer<PinsDialog> self, Messages &messages, Message pinned) -> QCoro::Task<> {
        const bool done = co_await attempt(self.data(), messages.pin(pinned, false));
        if (done && self)
            self->reload();
    };
    m_tasks.start([&] { return run(QPointer(this), m_store.messages(), message); },
                  QStringLiteral("chat: unpin"));
}

} // namespace tarvolin

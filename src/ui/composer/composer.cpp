/*
 * Builds the message composer and keeps its widgets in step with a ComposerModel, which holds the
 * text, reply, edit, error and queued files. User actions call the model; its changed signal leads
 * back to refresh(), while an edit of the text updates only the send buttons and the time preview.
 * Changes in the store end in the same refresh() or in a switch of channel. build() has to run
 * before the connections, which need the field it makes. An application-wide event filter brings
 * in keys typed elsewhere in the window.
 */
#include "ui/composer/composer.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/conversations.h"
#include "state/store/messages.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/store/workspace.h"
#include "ui/actions/expression_actions.h"
#include "ui/composer/times_preview.h"
#include "ui/common/icon_action.h"
#include "ui/common/theme_change.h"
#include "ui/common/toast.h"
#include "ui/composer/attachments.h"
#include "ui/composer/composer_field.h"
#include "ui/composer/composer_lines.h"
#include "ui/composer/composer_metrics.h"
#include "ui/composer/file_chip.h"
#include "ui/composer/mention_picker.h"
#include "ui/expressions/emoji_suggest.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTextEdit>
#include <QVBoxLayout>

namespace tarvolin {

using namespace composer_metrics;

// The raised box around the input, with its border in the error colour while an error shows.
class Composer::WritingBox : public QFrame
{
public:
    explicit WritingBox(QWidget *parent) : QFrame(parent) {}
    void setError(bool error)
    {
        m_error = error;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Read at every paint, so the box keeps no colour that a theme change would leave stale.
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintOutlinedBox(painter, rect(), boxRadius, QPen(m_error ? palette.danger : palette.border, 1),
                         palette.surfaceRaised);
    }

private:
    bool m_error = false;
};

// The reply or edit bar, with its dividing line below.
class Composer::BarRow : public QWidget
{
public:
    explicit BarRow(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The line is the bottom pixel row of the widget itself and adds nothing to its height.
        painter.fillRect(QRect(0, height() - 1, width(), 1), TarvolinTheme::paletteOf(this).border);
    }
};

// The queued files as a wrapping row, 8 apart both ways.
class Composer::ChipRow : public QWidget
{
public:
    explicit ChipRow(QWidget *parent) : QWidget(parent)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // Takes the new chips over as children and deletes the old ones, so pointers to earlier chips
    // must not be kept elsewhere.
    void setChips(const QList<QWidget *> &chips)
    {
        qDeleteAll(m_chips);
        m_chips = chips;
        for (QWidget *chip : chips) {
            // setParent() hides a widget, so each chip has to be shown again.
            chip->setParent(this);
            chip->show();
        }
        // Places the chips for the present width; updateGeometry() then makes the layout ask for
        // the height anew, and a resize places them once more.
        place();
        updateGeometry();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const QMargins margins = contentsMargins();
        // The margins count only while there are chips, so an empty row asks for no height.
        return m_chips.isEmpty() ? 0 : layOut(width, false) + margins.top() + margins.bottom();
    }
    QSize sizeHint() const override { return {chipWidth, heightForWidth(std::max(width(), chipWidth))}; }

protected:
    void resizeEvent(QResizeEvent *) override { place(); }

private:
    void place() { layOut(width(), true); }
    // One pass serves both for measuring and for placing, so that the height asked for matches
    // where the chips go. `fullWidth` includes the side margins, and the height returned leaves
    // out the top and bottom ones, which heightForWidth() adds.
    int layOut(int fullWidth, bool move) const
    {
        if (m_chips.isEmpty())
            return 0;
        const QMargins margins = contentsMargins();
        const int width = fullWidth - margins.left() - margins.right();
        int x = 0;
        int y = 0;
        int line = 0;
        for (QWidget *chip : m_chips) {
            const QSize size = chip->sizeHint().expandedTo(chip->minimumSize());
            // With chips 100 wide and 8 apart, a width of 208 takes two, as the second ends at 108
            // + 100, and the third wraps. The test of x keeps a chip on its line when even one is
            // too wide, so no empty line arises.
            if (x > 0 && x + chipWidth > width) {
                x = 0;
                y += line + chipGap;
                line = 0;
            }
            if (move)
                chip->setGeometry(margins.left() + x, margins.top() + y, chipWidth, size.height());
            x += chipWidth + chipGap;
            // A line is as high as its tallest chip, and the next line starts below that.
            line = std::max(line, size.height());
        }
        return y + line;
    }

    QList<QWidget *> m_chips;
};

namespace {

QLabel *lineLabel(const tokens::TextStyle &style, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(TarvolinTheme::font(style));
    return label;
}

void colour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// Goes up through the parents, since the focus may sit on an inner part of a field. Read-only text
// views do not count, so typing while one of them has the focus can still reach the composer. Null
// gives false.
bool isTextField(const QWidget *widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget))
            return true;
        if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget); plain && !plain->isReadOnly())
            return true;
        if (const auto *rich = qobject_cast<const QTextEdit *>(widget); rich && !rich->isReadOnly())
            return true;
    }
    return false;
}

} // namespace

Composer::Composer(Workspace &store, std::optional<QString> channelId, QWidget *parent,
                   ComposerModel::Clock clock)
    : QWidget(parent), m_store(&store), m_model(new ComposerModel(store, channelId, std::move(clock), this))
{
    setObjectName(QStringLiteral("composer"));
    build();
    connect(m_model, &ComposerModel::changed, this, &Composer::refresh);
    // Text put in by the model needs the same two updates as text typed into the field, which come
    // through textChanged below.
    connect(m_model, &ComposerModel::valueReplaced, this, [this] {
        refreshSend();
        refreshTimes();
    });
    connect(m_model, &ComposerModel::focusRequested, this, [this] { m_field->setFocus(); });
    connect(m_model, &ComposerModel::pasteRequested, this, &Composer::paste);
    connect(m_model, &ComposerModel::note, this, [this](const QString &text) { toast(this, text); });
    connect(m_model, &ComposerModel::filesLeft, this,
            [this](const QString &id, const QList<Upload> &files) {
                m_tasks.start([&] { return askFilesLeft(id, files); },
                              QStringLiteral("composer: files left"));
            });
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        refreshSend();
        refreshTimes();
    });
    connect(&store, &Workspace::changed, this, &Composer::follow);
    // Typing tells only the messages' listeners; the status line shows the open channel's.
    connect(&store.messages(), &Messages::typingChanged, this, [this](const QString &typedIn) {
        if (typedIn == m_model->channelId())
            refresh();
    });
    // Keys are delivered to whichever widget has the focus, so the whole application is watched,
    // not just this widget's children.
    qApp->installEventFilter(this);
    // The first fill: until a signal comes, nothing else would set the texts and hide the rows
    // that do not apply.
    refresh();
}

Composer::~Composer()
{
    // Goes first, so that no key gets to typeAnywhere() while the composer is being taken apart.
    qApp->removeEventFilter(this);
    // The field tells the model of its edits; it goes while the model is still there.
    delete m_field;
    m_field = nullptr;
}

void Composer::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(sideMargin, 0, sideMargin, bottomMargin);
    column->setSpacing(0);

    m_status = lineLabel(status, this);
    m_status->setObjectName(QStringLiteral("composerStatus"));
    // Fixed, so that the box below stays where it is when a status text comes or goes.
    m_status->setFixedHeight(statusHeight);
    m_status->setTextFormat(Qt::PlainText);
    column->addWidget(m_status);

    // An empty place above the box, filled by setRequestBar(); the one after it takes the mention
    // or emoji list from refresh().
    m_requestSlot = new QVBoxLayout;
    m_requestSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_requestSlot);

    m_pickerSlot = new QVBoxLayout;
    m_pickerSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_pickerSlot);

    m_box = new WritingBox(this);
    auto *inner = new QVBoxLayout(m_box);
    // Keeps the children off the border, which WritingBox paints 1 wide inside its own rectangle.
    inner->setContentsMargins(1, 1, 1, 1);
    inner->setSpacing(0);

    m_bar = new BarRow(m_box);
    auto *bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(barPaddingX, barPaddingY, barPaddingX / 2, barPaddingY);
    bar->setSpacing(8);
    m_barIcon = new QLabel(m_bar);
    m_barText = lineLabel(composer_metrics::bar, m_bar);
    m_barText->setObjectName(QStringLiteral("composerBar"));
    m_barText->setTextFormat(Qt::PlainText);
    bar->addWidget(m_barIcon);
    bar->addWidget(m_barText, 1);
    m_cancelBar = new IconAction(QStringLiteral("close"), QString(), [this] { m_model->cancel(); }, {}, false, m_bar);
    bar->addWidget(m_cancelBar);
    inner->addWidget(m_bar);

    m_chips = new ChipRow(m_box);
    m_chips->setContentsMargins(chipsPadding, chipsPadding, chipsPadding, 0);
    inner->addWidget(m_chips);

    // Hidden while the text holds no time, when its row takes no room either.
    auto *times = new QHBoxLayout;
    times->setContentsMargins(barPaddingX, barPaddingY, barPaddingX, 0);
    m_times = new TimesPreview(m_box);
    times->addWidget(m_times);
    inner->addLayout(times);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(0);
    m_addMenu = new QMenu(this);
    m_attachFile = m_addMenu->addAction(TarvolinIcon::icon(QStringLiteral("attach")), QString());
    m_attachFile->setObjectName(QStringLiteral("attachFile"));
    m_addTime = m_addMenu->addAction(TarvolinIcon::icon(QStringLiteral("calendar")), QString());
    // Stays hidden until setExpressions() brings actions that can pick a game time.
    m_addTime->setVisible(false);
    connect(m_attachFile, &QAction::triggered, this, &Composer::pick);
    connect(m_addTime, &QAction::triggered, this, &Composer::insertTime);
    m_add = new IconAction(QStringLiteral("plus"), QString(), [this] {
        // Asked each time the menu opens, because the number of queued files changes between
        // openings.
        m_attachFile->setEnabled(m_model->uploads().size() < kMaxFiles);
        m_addMenu->popup(m_add->mapToGlobal(QPoint(0, m_add->height())));
    }, {}, false, m_box);
    m_field = new ComposerField(*m_model, m_box);
    m_emoji = new IconAction(QStringLiteral("react"), QString(),
                             [this] { m_expressions->openPicker(m_emoji); }, {}, false, m_box);
    // The click handler uses m_expressions without a check, so the button is shown only by
    // setExpressions(), once there is a picker to open.
    m_emoji->hide();
    row->addWidget(m_add, 0, Qt::AlignBottom);
    row->addWidget(m_field, 1, Qt::AlignBottom);
    row->addWidget(m_emoji, 0, Qt::AlignBottom);
    inner->addLayout(row);
    // Kept because placeSendButtons() adds to this row again after a theme change.
    m_inputRow = row;

    // One line of text centres in a row 56 high; the buttons stay level with it.
    const int inset = std::max(minInset, (rowHeight - m_field->lineHeight()) / 2);
    m_field->setInset(inset);
    for (QWidget *button : {static_cast<QWidget *>(m_add), static_cast<QWidget *>(m_emoji)})
        button->setFixedHeight(buttonHeight());
    placeSendButtons();
    // Comes after placeSendButtons(), because it also labels the two buttons made there.
    retranslate();
    column->addWidget(m_box);

    m_closed = lineLabel(composer_metrics::bar, this);
    m_closed->setObjectName(QStringLiteral("composerClosed"));
    m_closed->setAlignment(Qt::AlignCenter);
    setLook(m_closed, looks::card);
    m_closed->setMargin(closedPadding);
    column->addWidget(m_closed);
}

// The composer owns the bar and deletes it when the next one comes, so `bar` must be a new widget,
// not the one already in place. Null just clears the slot.
void Composer::setRequestBar(QWidget *bar)
{
    delete m_requestBar;
    m_requestBar = bar;
    if (bar)
        m_requestSlot->addWidget(bar);
}

// The height of the field with one line of text, by the same inset that build() gives it; the two
// sums must change together or the buttons no longer stand level. In a row of 56, a line of 20
// gets insets of 18 and makes 56 again. A line so tall that less than minInset is left makes the
// buttons higher than the row.
int Composer::buttonHeight() const
{
    return m_field->lineHeight() + 2 * std::max(minInset, (rowHeight - m_field->lineHeight()) / 2);
}

void Composer::placeSendButtons()
{
    // The accent is the theme's: the buttons are made again when it changes.
    const QColor accent = TarvolinTheme::paletteOf(this).accent;
    // m_accent is the colour the present buttons were made with, so a style or palette event that
    // leaves the accent alone changes nothing here.
    if (m_send && accent == m_accent)
        return;
    m_accent = accent;
    // Later: a theme change reaches every widget from a list taken before it began.
    for (IconAction *old : {m_send, m_sendSave}) {
        if (old) {
            // Hidden at once, or the old pair would show beside the new one until the event loop
            // deletes it.
            old->hide();
            old->deleteLater();
        }
    }
    const L10n &l10n = L10n::of();
    m_send = new IconAction(QStringLiteral("send"), l10n.send(), [this] { m_model->submit(); },
                            accent, false, m_box);
    m_sendSave = new IconAction(QStringLiteral("check"), l10n.save(),
                                [this] { m_model->submit(); }, accent, false, m_box);
    for (IconAction *button : {m_send, m_sendSave}) {
        button->setFixedHeight(buttonHeight());
        // Both are appended after the emoji button; refreshSend() then leaves one of them visible.
        m_inputRow->addWidget(button, 0, Qt::AlignBottom);
    }
    refreshSend();
}

std::optional<Channel> Composer::channel() const
{
    if (!m_store || !m_model->channelId())
        return std::nullopt;
    return m_store->channelById(*m_model->channelId());
}

// Runs at every change of the store. The model moves only when another channel is open there; when
// none is, it keeps the channel it had, and the widgets are just refreshed.
void Composer::follow()
{
    if (!m_store || m_store->isDisposed())
        return;
    const std::optional<QString> open = m_store->place().channelId();
    if (open && open != m_model->channelId())
        m_model->setChannel(open);
    else
        refresh();
}

// An error takes the line over from the typing names. The names are looked up by id at each call,
// so a changed name shows at the next refresh.
QString Composer::statusText() const
{
    if (m_model->error())
        return *m_model->error();
    if (!m_store || !m_model->channelId())
        return {};
    QStringList names;
    for (const QString &id : m_store->messages().typingIn(*m_model->channelId()))
        names.append(m_store->people().nameOf(id));
    return typingLine(L10n::of(), names);
}

// Brings the widgets up to date from the model and the store. The writing box shows where the open
// channel may be written in and the closed notice where it may not; with no channel, neither
// shows.
void Composer::refresh()
{
    const L10n &l10n = L10n::of();
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    const std::optional<Channel> open = channel();
    const bool canWrite = open && open->canWrite;

    m_status->setText(m_status->fontMetrics().elidedText(statusText(), Qt::ElideRight, std::max(0, m_status->width())));
    colour(m_status, m_model->error() ? palette.danger : palette.textMuted);
    // The text on screen may be cut short, so assistive tools are given the whole error.
    if (m_model->error())
        m_status->setAccessibleName(*m_model->error());

    // The store changes often (typing, presence); the list and the chips are made again only
    // when what they show changed.
    QStringList pickerKey;
    if (canWrite) {
        for (const MentionChoice &choice : m_model->mentions())
            pickerKey.append(choice.trigger + choice.insert);
        if (!m_model->emojiChoices().isEmpty())
            pickerKey.append(u':' + m_model->emojiQuery());
        for (const EmojiChoice &choice : m_model->emojiChoices())
            pickerKey.append(choice.reaction());
    }
    // The chosen index is part of the key, so moving the choice rebuilds the list as well. Where
    // writing is not allowed the key holds this number alone, so it differs from that of an open
    // list and the list is taken down.
    pickerKey.append(QString::number(m_model->choice()));
    if (pickerKey != m_pickerKey) {
        m_pickerKey = pickerKey;
        delete m_picker;
        m_picker = nullptr;
        if (m_emojiList) {
            // A click on the list itself may have asked for this refresh.
            m_emojiList->hide();
            m_emojiList->deleteLater();
            m_emojiList = nullptr;
        }
        // Both lists share one slot, and mentions come first: emoji are offered only when there
        // are no mentions to choose from.
        if (canWrite && !m_model->mentions().isEmpty() && m_store) {
            m_picker = new MentionPicker(m_model->mentions(), m_model->choice(),
                                         [this](const MentionChoice &choice) { m_model->pickMention(choice); },
                                         *m_store, l10n.role(), this);
            m_pickerSlot->setContentsMargins(0, 0, 0, pickerGap);
            m_pickerSlot->addWidget(m_picker);
        } else if (canWrite && !m_model->emojiChoices().isEmpty() && m_store) {
            // A conversation belongs to no server, so the emoji list gets an empty name there.
            const GuildView *guild = m_store->place().conversation() ? nullptr : m_store->place().guild();
            m_emojiList = new EmojiSuggest(m_model->emojiQuery(), m_model->emojiChoices(), m_model->choice(),
                                           [this](const EmojiChoice &choice) { m_model->pickEmoji(choice); },
                                           guild ? guild->guild.name : QString(), this);
            m_pickerSlot->setContentsMargins(0, 0, 0, pickerGap);
            m_pickerSlot->addWidget(m_emojiList);
        }
    }

    m_box->setVisible(canWrite);
    m_box->setError(m_model->error().has_value());
    const bool editing = m_model->editing().has_value();
    const std::optional<Message> &reply = m_model->replyTo();
    // One bar serves both cases; if both are set, editing decides the icon and the words.
    m_bar->setVisible(editing || reply);
    m_barIcon->setPixmap(TarvolinIcon::pixmap(editing ? QStringLiteral("edit") : QStringLiteral("reply"), barIcon,
                                              palette.textMuted, devicePixelRatioF()));
    if (editing) {
        m_barText->setText(l10n.editingAMessage());
    } else if (reply) {
        // The reply may come without an author name. It is then looked up by id among the
        // channel's messages, and stays empty if the message is not in that list.
        QString author = reply->authorName;
        if (author.isEmpty() && m_store) {
            const MessageList &messages = m_store->messages().messagesIn(reply->channelId);
            if (const qsizetype row = messages.rowOf(reply->id); row >= 0)
                author = messages[row].authorName();
        }
        m_barText->setText(l10n.replyingTo(author));
    }
    colour(m_barText, palette.textMuted);

    const QList<Upload> uploads = m_model->uploads();
    // The key is made of addresses, so finding out whether the chips changed compares pointers and
    // not the contents of the files.
    QList<const void *> chipsKey;
    for (const Upload &upload : uploads)
        chipsKey.append(&upload.bytes());
    if (chipsKey != m_chipsKey) {
        m_chipsKey = chipsKey;
        // Each chip captures its index for removeUpload(), so the whole row is made anew: with the
        // first file gone, the second must answer to 0.
        QList<QWidget *> chips;
        for (int i = 0; i < uploads.size(); ++i)
            chips.append(new FileChip(uploads[i], l10n.removeTheFile(),
                                      [this, i] { m_model->removeUpload(i); }));
        m_chips->setChips(chips);
        m_chips->setVisible(!chips.isEmpty());
    }

    // An edit takes no files, so the plus button goes and the field gets a left margin of its own
    // in its place.
    m_add->setVisible(!editing);
    m_field->setLeftMargin(editing ? fieldLeftEditing : 0);
    if (open) {
        const bool conversation = m_store && m_store->conversations().isConversation(open->id);
        m_field->setHint(composerHint(l10n, *open, conversation));
    }

    m_closed->setVisible(open && !canWrite);
    if (open && !canWrite) {
        m_closed->setText(l10n.youCantWriteInThis());
        colour(m_closed, palette.textMuted);
    }
    refreshSend();
    refreshTimes();
}

// Both buttons call submit(); the one for saving stands in for the other while a message is
// edited. Both get the same enabled state, so it is already right when they swap.
void Composer::refreshSend()
{
    const bool editing = m_model->editing().has_value();
    const bool enabled = m_model->canSend();
    m_send->setVisible(!editing);
    m_sendSave->setVisible(editing);
    m_send->setEnabled(enabled);
    m_sendSave->setEnabled(enabled);
}

bool Composer::sendEnabled() const
{
    return (m_model->editing() ? m_sendSave : m_send)->isEnabled();
}

void Composer::refreshTimes()
{
    m_times->setText(m_model->value().text);
}

PickerCalls Composer::pickerCalls()
{
    // The calls may be kept by a picker and run after the composer is gone, so each one checks
    // this pointer first.
    const QPointer self(this);
    PickerCalls calls;
    calls.onEmoji = [self](const PickedEmoji &emoji) {
        if (self)
            self->m_model->insertText(emoji.typed());
    };
    // While a message is edited only onEmoji is set: an emoji goes into the text, whereas a
    // sticker or GIF is sent on its own.
    if (m_model->editing())
        return calls;
    calls.onSticker = [self](const ServerSticker &sticker) {
        if (self)
            self->m_model->sendSticker(sticker);
    };
    calls.onGif = [self](const Gif &gif, const QString &query) {
        if (!self)
            return;
        self->m_model->sendGif(gif.address, query);
        // The GIF goes out first; the store's GIF source, where there is one, is then told which
        // was shared and for which query.
        if (Klipy *gifs = self->m_store ? self->m_store->gifs() : nullptr)
            gifs->shared(gif, query);
    };
    return calls;
}

void Composer::setExpressions(ExpressionActions *expressions)
{
    // Null is allowed and hides both the emoji button and the game time entry.
    m_expressions = expressions;
    m_emoji->setVisible(expressions && expressions->canOpenPicker());
    m_addTime->setVisible(expressions && expressions->canPickGameTime());
}

// True only when the key's text was put into the composer; eventFilter() then stops the event, so
// that the focused widget does not act on it too.
bool Composer::typeAnywhere(const QKeyEvent &event)
{
    if (event.type() != QEvent::KeyPress || !isVisible() || !m_field->isVisible() || m_field->hasFocus())
        return false;
    const QString typed = event.text();
    // Leaves out control characters, so Tab (9), Enter (13), Escape (27) and Delete (127) keep
    // working where the focus is. Space is 32 and passes.
    if (typed.isEmpty() || typed.front().unicode() <= 31 || typed.front().unicode() == 127)
        return false;
    // Shortcuts are left alone. Shift is not in the list, as capital letters need it.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // An open dialog keeps its keys, and so does any other text field.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    QWidget *focus = QApplication::focusWidget();
    if ((focus && focus->window() != window()) || isTextField(focus))
        return false;
    // The key was on its way to another widget, so its text goes in through the model; with the
    // focus moved, the following keys reach the field directly.
    m_field->setFocus();
    m_model->typeIn(typed);
    return true;
}

bool Composer::eventFilter(QObject *watched, QEvent *event)
{
    // An application filter sees the same key press several times, at the window and again at each
    // parent it travels up to. Only the delivery to the focused widget counts, so a key is typed
    // once. The test for a widget also has to come before the cast.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget *>(watched) == QApplication::focusWidget()
        && typeAnywhere(*static_cast<QKeyEvent *>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

void Composer::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Change events can arrive before build() has got as far as this row, when the widgets used
    // below do not exist yet.
    if (!m_inputRow)
        return;
    // New buttons come first, then the labels, and refresh() last, since its texts and colours
    // depend on both the language and the palette.
    if (isThemeChange(event))
        placeSendButtons();
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    if (isThemeChange(event) || event->type() == QEvent::LanguageChange)
        refresh();
}

// Covers only the labels that stay the same whatever the state; those that depend on a reply, an
// error or the channel are set in refresh(), so a change of language needs both.
void Composer::retranslate()
{
    const L10n &l10n = L10n::of();
    m_cancelBar->setLabel(l10n.cancelTheReply());
    m_attachFile->setText(l10n.attachAFile());
    m_addTime->setText(l10n.setAGameTime());
    m_add->setLabel(l10n.add());
    m_emoji->setLabel(l10n.emojiAndStickers());
    m_send->setLabel(l10n.send());
    m_sendSave->setLabel(l10n.save());
}

void Composer::insertTime()
{
    m_tasks.start([&] { return askTime(); }, QStringLiteral("composer: game time"));
}

QCoro::Task<> Composer::askTime()
{
    // The menu entry is shown or hidden only in setExpressions(), so whether a time can be picked
    // is asked again at the moment of use.
    if (!m_expressions || !m_expressions->canPickGameTime())
        co_return;
    // The composer may be deleted while the picker is open, so after the wait no member may be
    // touched before this pointer is checked.
    QPointer self(this);
    const std::optional<QString> token = co_await m_expressions->pickGameTime(this);
    if (!self)
        co_return;
    // A result without a token is passed on too; what follows from it is left to the model.
    m_model->insertTime(token);
}

} // namespace tarvolin


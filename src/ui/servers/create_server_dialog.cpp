/*
 * Builds the form as a stack of three pages (picking a start, naming the server, a rejected file)
 * with one of two feet under it. User actions change a few members such as m_step, m_preview,
 * m_file and m_error, then call refresh(), which sets title, page, feet and buttons from them. An
 * own server, a template and a readable file all reach the name page through choose(). Network
 * calls and pickers are coroutines started on m_tasks, and they check a QPointer to the dialog
 * after a wait before touching its members. create() makes the server, then sets the icon, and
 * finish() ends a successful run.
 */
#include "ui/servers/create_server_dialog.h"

#include "api/api_error.h"
#include "api/errors.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "design_system/tokens.h"
#include "l10n/l10n.h"
#include "state/store/server_admin.h"
#include "state/store/workspace.h"
#include "ui/common/dialog_result.h"
#include "ui/common/elided_label.h"
#include "ui/common/empty_state.h"
#include "ui/common/explain.h"
#include "ui/common/group_label.h"
#include "ui/common/icon_action.h"
#include "ui/common/pick_image.h"
#include "ui/common/themed_icon.h"
#include "ui/servers/dialog_parts.h"
#include "ui/servers/servers_metrics.h"
#include "ui/servers/template_inside.h"
#include "ui/servers/template_row.h"
#include "ui/settings/settings_text.h"
#include "ui/skeletons/rows_skeleton.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace servers_metrics;

namespace {

constexpr int kSide = 20;
constexpr int kIconPick = 64;
constexpr int kUploadIcon = 20;
constexpr int kFileIcon = 16;
constexpr int kErrorLines = 3;
constexpr int kErrorBar = 3;
constexpr qreal kErrorTint = 0.12;

// A step's body: a scrolling column inset at the sides.
QVBoxLayout *scrolling(QWidget *page)
{
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(page);
    // The content follows the viewport's width, so long labels wrap instead of making the page
    // scroll sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(kSide, 0, kSide, sectionGap);
    column->setSpacing(0);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    return column;
}

// Empties a layout for refilling, nested layouts included. takeAt() hands over the item but not
// its widget, so the widget is disposed of separately. deleteLater() puts that off until the event
// loop, because a click on the retry button leads through load() to fillTemplates(), which removes
// that same button.
void clear(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        else if (QLayout *inner = item->layout())
            clear(inner);
        // For a nested layout the item is the layout itself, so this deletes it after its content
        // has been cleared. Spacers go here too.
        delete item;
    }
}

// The picked icon in a circle, or the upload mark.
class IconPick : public QToolButton
{
public:
    explicit IconPick(QWidget *parent) : QToolButton(parent)
    {
        setFixedSize(kIconPick, kIconPick);
        setToolTip(L10n::of().serverIcon());
        setAccessibleName(L10n::of().serverIcon());
        setCursor(Qt::PointingHandCursor);
        auto *mark = new ThemedIcon(QStringLiteral("upload"), kUploadIcon, &TarvolinPalette::textMuted, this);
        // The mark is placed by hand, not by a layout: (64 - 20) / 2 puts it 22 pixels from the
        // left and the top.
        mark->move((kIconPick - kUploadIcon) / 2, (kIconPick - kUploadIcon) / 2);
        // Presses and hovering over the mark reach the button under it.
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_mark = mark;
    }

    // Bytes that can't be decoded leave a null pixmap, so the upload mark comes back and
    // paintEvent() draws only the ring. A new pixmap doesn't repaint the button by itself, hence
    // update().
    void setPicture(const QByteArray &bytes)
    {
        m_picture.loadFromData(bytes);
        m_mark->setVisible(m_picture.isNull());
        update();
    }

protected:
    // The base class isn't called, so the style's own button and focus frame are not drawn; the
    // ring shows focus by its colour instead.
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side keeps a ring of up to one pixel inside the widget.
        const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (!m_picture.isNull()) {
            QPainterPath clip;
            clip.addEllipse(circle);
            painter.setClipPath(clip);
            // The picture is scaled until it covers the circle and what sticks out is cropped
            // evenly. A 200 by 100 picture becomes 128 by 64 and is drawn at x = (64 - 128) / 2 =
            // -32, losing 32 pixels on the left and on the right.
            const QPixmap cover = m_picture.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            painter.drawPixmap((width() - cover.width()) / 2, (height() - cover.height()) / 2, cover);
            // The ring is centred on the clip's edge, so under the clip its outer half would be
            // cut away.
            painter.setClipping(false);
        }
        painter.setPen(QPen(hasFocus() ? palette.focus : palette.border, tokens::thinLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle);
    }

private:
    QPixmap m_picture;
    QWidget *m_mark;
};

// A box tinted with the error colour, with a bar of it along its left edge.
class ErrorBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Both fills are plain rectangles; the rounded clip gives the tint and the bar the same
        // corners.
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), tokens::controlRadius, tokens::controlRadius);
        painter.setClipPath(shape);
        QColor tint = palette.danger;
        tint.setAlphaF(kErrorTint);
        painter.fillRect(rect(), tint);
        painter.fillRect(QRect(0, 0, kErrorBar, height()), palette.danger);
    }
};

} // namespace

// Builds the head, the pages and the feet before anything runs. load() needs m_templateRows from
// makePick(), and refresh() touches widgets of all these parts, so both calls stay at the end.
CreateServerDialog::CreateServerDialog(Workspace &workspace, QWidget *parent) : QWidget(parent), m_ws(workspace)
{
    const L10n &l10n = L10n::of();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(kSide, sectionGap, buttonGap + 4, buttonGap + 4);
    m_backArrow = new IconAction(QStringLiteral("chevron-left"), l10n.back(), [this] { back(); }, {}, false, this);
    head->addWidget(m_backArrow);
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    setLook(m_title, looks::dialogTitle);
    head->addWidget(m_title, 1);
    head->addWidget(new IconAction(QStringLiteral("close"), l10n.close(), [this] { Q_EMIT closeRequested({}); }, {}, false, this));
    column->addLayout(head);

    m_steps = new QStackedWidget(this);
    m_pick = makePick();
    m_namePage = makeName();
    m_badFile = makeBadFile();
    m_steps->addWidget(m_pick);
    m_steps->addWidget(m_namePage);
    m_steps->addWidget(m_badFile);
    column->addWidget(m_steps, 1);

    // The two feet are siblings under the stack: refresh() shows this one on the pick step and
    // m_stepFoot on the other steps.
    m_pickFoot = new QWidget(this);
    auto *join = new QVBoxLayout(m_pickFoot);
    join->setContentsMargins(kSide, sectionGap, kSide, kSide);
    join->setSpacing(buttonGap);
    auto *invite = settingsLabel(l10n.haveAnInvite(), label, &TarvolinPalette::textSecondary, m_pickFoot);
    invite->setAlignment(Qt::AlignHCenter);
    join->addWidget(invite);
    auto *toJoin = new QPushButton(l10n.joinAServer(), m_pickFoot);
    setLook(toJoin, looks::outlined);
    join->addWidget(toJoin);
    connect(toJoin, &QPushButton::clicked, this, &CreateServerDialog::joinRequested);
    column->addWidget(m_pickFoot);

    m_stepFoot = new QWidget(this);
    auto *actions = new QHBoxLayout(m_stepFoot);
    actions->setContentsMargins(kSide, buttonGap + 4, kSide, kSide);
    actions->setSpacing(buttonGap);
    actions->addStretch();
    auto *backButton = new QPushButton(l10n.back(), m_stepFoot);
    m_create = new QPushButton(l10n.createServer(), m_stepFoot);
    setLook(m_create, looks::filled);
    actions->addWidget(backButton);
    actions->addWidget(m_create);
    connect(backButton, &QPushButton::clicked, this, &CreateServerDialog::back);
    // Enter in the name field starts the same create(), so a press while one is running is turned
    // away there and not only by the disabled button.
    connect(m_create, &QPushButton::clicked, this, [this] {
        m_tasks.start([&] { return create(); }, QStringLiteral("servers: create a server"));
    });
    column->addWidget(m_stepFoot);

    // The form is usable while the templates load: the rows for an own server and for a file don't
    // depend on them.
    m_tasks.start([&] { return load(); }, QStringLiteral("servers: templates"));
    refresh();
}

QWidget *CreateServerDialog::makePick()
{
    const L10n &l10n = L10n::of();
    auto *page = new QWidget(this);
    QVBoxLayout *column = scrolling(page);
    column->addWidget(settingsLabel(l10n.serverIsAPlace(), tokens::labelLarge, &TarvolinPalette::textSecondary, page));
    column->addSpacing(sectionGap);
    auto *own = new TemplateRow(QStringLiteral("plus"), l10n.createMyOwn(), l10n.chatAndVoice(),
                                TemplateRow::Tone::Highlighted, page);
    // The file argument defaults to nothing, so this also drops a template or file chosen on an
    // earlier pass.
    connect(own, &TemplateRow::clicked, this, [this] { choose(std::nullopt); });
    column->addWidget(own);
    column->addSpacing(sectionGap - 4);
    column->addWidget(new GroupLabel(l10n.startFromTemplate(), {}, nullptr, page));
    // Left empty here. fillTemplates() fills it with the skeleton, the error or the rows, and
    // refills it on each load().
    m_templateRows = new QVBoxLayout;
    m_templateRows->setSpacing(buttonGap);
    column->addLayout(m_templateRows);
    column->addSpacing(buttonGap);
    auto *import = new TemplateRow(QStringLiteral("upload"), l10n.importFromFile(), l10n.serverFileFromSettings(),
                                   TemplateRow::Tone::Quiet, page);
    connect(import, &TemplateRow::clicked, this, [this] {
        // The local row is also called import and hides the method, so the call has to go through
        // this.
        m_tasks.start([&] { return this->import(); }, QStringLiteral("servers: import a server file"));
    });
    column->addWidget(import);
    column->addStretch();
    return page;
}

QWidget *CreateServerDialog::makeName()
{
    const L10n &l10n = L10n::of();
    auto *page = new QWidget(this);
    QVBoxLayout *column = scrolling(page);
    // This layout and m_nameBottom stay empty until choose() calls fillName(). The icon and name
    // field between them are built once, so the picked icon survives a change of template.
    m_nameTop = new QVBoxLayout;
    m_nameTop->setSpacing(0);
    column->addLayout(m_nameTop);
    auto *row = new QHBoxLayout;
    row->setSpacing(sectionGap);
    m_iconPick = new IconPick(page);
    connect(m_iconPick, &QToolButton::clicked, this, [this] {
        m_tasks.start([&] { return pickIcon(); }, QStringLiteral("servers: server icon"));
    });
    row->addWidget(m_iconPick, 0, Qt::AlignBottom);
    auto *field = new QVBoxLayout;
    field->setSpacing(labelGap);
    field->addWidget(sectionLabel(l10n.serverName(), page));
    m_name = new QLineEdit(page);
    // The limit also cuts text set by code, so a longer template name arrives shortened in
    // choose().
    m_name->setMaxLength(nameLimit);
    field->addWidget(m_name);
    row->addLayout(field, 1);
    column->addLayout(row);
    m_errorLine = hintLine(QString(), page, &TarvolinPalette::danger);
    // An explanation can be of any length; this caps the label at three lines of its font, for
    // example 51 pixels at a line spacing of 17.
    m_errorLine->setMaximumHeight(m_errorLine->fontMetrics().lineSpacing() * kErrorLines);
    column->addWidget(m_errorLine);
    connect(m_name, &QLineEdit::returnPressed, this, [this] {
        m_tasks.start([&] { return create(); }, QStringLiteral("servers: create a server"));
    });
    column->addSpacing(sectionGap);
    m_nameBottom = new QVBoxLayout;
    column->addLayout(m_nameBottom);
    column->addStretch();
    return page;
}

QWidget *CreateServerDialog::makeBadFile()
{
    const L10n &l10n = L10n::of();
    auto *page = new QWidget(this);
    QVBoxLayout *column = scrolling(page);
    auto *box = new ErrorBox(page);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(codeBoxPadding, codeBoxPadding, codeBoxPadding, codeBoxPadding);
    row->setSpacing(codeBoxPadding);
    row->addWidget(new ThemedIcon(QStringLiteral("error"), kUploadIcon, &TarvolinPalette::danger, box), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(hintGap);
    texts->addWidget(sectionLabel(l10n.fileCantBeOpened(), box));
    texts->addWidget(settingsLabel(l10n.fileNewerOrDamaged(), tokens::labelLarge, &TarvolinPalette::textSecondary, box));
    texts->addSpacing(labelGap);
    auto *again = new QPushButton(l10n.chooseAnotherFile(), box);
    setLook(again, looks::outlined);
    // Another unreadable file ends on this same step, with m_file set to the new name.
    connect(again, &QPushButton::clicked, this, [this] {
        m_tasks.start([&] { return import(); }, QStringLiteral("servers: import a server file"));
    });
    texts->addWidget(again, 0, Qt::AlignLeft);
    row->addLayout(texts, 1);
    column->addWidget(box);
    column->addStretch();
    return page;
}

QSize CreateServerDialog::sizeHint() const
{
    return QSize(createWidth, createHeight);
}

// isVisibleTo() asks whether the form is hidden relative to its parent, so the answer is right
// even before the window itself is on screen. -1 is Qt's value for a height that doesn't depend on
// the width.
int CreateServerDialog::heightForWidth(int) const
{
    return isVisibleTo(parentWidget()) ? createHeight : -1;
}

// The pick step is tested first because back() leaves m_preview and m_file set, and they would
// otherwise still name the title. A file is tested before the preview, so an imported server is
// titled as a file and not by the name inside it.
QString CreateServerDialog::title() const
{
    const L10n &l10n = L10n::of();
    if (m_step == Step::Pick)
        return l10n.createAServer();
    if (m_step == Step::BadFile || m_file)
        return l10n.serverFromFile();
    return m_preview ? m_preview->name() : l10n.createMyOwn();
}

// The two arguments tell the three starts apart: neither for an own server, a preview alone for a
// template, both for a file. Both members are overwritten on each call, so nothing of an earlier
// choice is left. The icon isn't touched and carries over.
void CreateServerDialog::choose(std::optional<TemplatePreview> preview, std::optional<QString> file)
{
    m_preview = std::move(preview);
    m_file = std::move(file);
    m_name->setText(m_preview ? m_preview->name() : QString());
    m_error.clear();
    m_step = Step::Name;
    fillName();
    refresh();
    // Focus moves last, once refresh() has made the name page the current one.
    m_name->setFocus();
}

// Only the step and the error are reset. The preview, file, typed name and icon stay until the
// next choose(), which replaces all but the icon.
void CreateServerDialog::back()
{
    m_step = Step::Pick;
    m_error.clear();
    refresh();
}

// Without a picked image the current icon stays. The dialog may be destroyed while the picker is
// open, so self is tested before setIcon().
QCoro::Task<> CreateServerDialog::pickIcon()
{
    QPointer self(this);
    const std::optional<QByteArray> bytes = co_await pickImage(this);
    if (self && bytes)
        setIcon(*bytes);
}

void CreateServerDialog::setIcon(QByteArray bytes)
{
    // The picture is shown before the bytes are moved away. The cast holds because makeName()
    // creates this button as an IconPick; the header knows only the base class, as IconPick is
    // local to this file.
    static_cast<IconPick *>(m_iconPick)->setPicture(bytes);
    m_icon = std::move(bytes);
}

void CreateServerDialog::importFile(const QString &path)
{
    // Only the file's name is kept for display: "/tmp/club.json" gives "club.json".
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    // Stays empty both when the file can't be opened and when readServerFile() turns it down, so
    // the two cases end on the same step.
    std::optional<TemplatePreview> read;
    if (file.open(QIODevice::ReadOnly))
        read = readServerFile(file);
    if (read) {
        choose(std::move(read), name);
        return;
    }
    m_file = name;
    m_error.clear();
    m_step = Step::BadFile;
    refresh();
}

// Runs the file picker without a nested event loop: open() returns at once and the coroutine waits
// for the result.
QCoro::Task<> CreateServerDialog::import()
{
    QPointer self(this);
    // The picker belongs to the window, not to this form, and may be deleted with it during the
    // wait. The QPointer turns null then, and the list of files stays empty.
    QPointer<QFileDialog> picker = new QFileDialog(window(), L10n::of().importFromFile(), QString(),
                                                   QStringLiteral("JSON (*.json)"));
    picker->setFileMode(QFileDialog::ExistingFile);
    picker->setAcceptMode(QFileDialog::AcceptOpen);
    picker->open();
    const int result = co_await dialogResult(picker);
    const QStringList files = picker ? picker->selectedFiles() : QStringList();
    // The picker is disposed of before the early return below, so it also goes when the form no
    // longer exists or the user cancelled.
    if (picker)
        picker->deleteLater();
    if (!self || result != QDialog::Accepted || files.isEmpty())
        co_return;
    importFile(files.first());
}

// Also serves the retry button. The skeleton is shown first; the answer is gathered in a local
// list and reaches the members only after the form is known to exist.
QCoro::Task<> CreateServerDialog::load()
{
    QPointer self(this);
    m_load = Load::Loading;
    fillTemplates();
    QList<TemplatePreview> templates;
    bool failed = false;
    try {
        // A conversion that throws counts as a failed load just like a failed request, since both
        // are inside the try.
        const QList<JsonValue> answer = co_await m_ws.admin().serverTemplates();
        for (const JsonValue &item : answer)
            templates.append(TemplatePreview(item));
    } catch (const Cancelled &) {
        // Cancelled must be caught ahead of the catch-all, or a cancelled load would go on as a
        // failed one.
        co_return;
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    m_templates = templates;
    m_load = failed ? Load::Failed : Load::Done;
    fillTemplates();
}

// Draws one of three states of m_load. A load that succeeds with no templates leaves the area
// empty, without a message.
void CreateServerDialog::fillTemplates()
{
    clear(m_templateRows);
    QWidget *host = m_templateRows->parentWidget();
    if (m_load == Load::Loading) {
        m_templateRows->addWidget(new RowsSkeleton(3, false, host));
        return;
    }
    if (m_load == Load::Failed) {
        auto *retry = new QPushButton(L10n::of().retry());
        setLook(retry, looks::outlined);
        connect(retry, &QPushButton::clicked, this, [this] {
            m_tasks.start([&] { return load(); }, QStringLiteral("servers: templates"));
        });
        m_templateRows->addWidget(new EmptyState(QStringLiteral("warning"), L10n::of().templatesDidntLoad(), {}, retry, host));
        return;
    }
    for (const TemplatePreview &preview : std::as_const(m_templates)) {
        auto *row = new TemplateRow(preview.icon(), preview.name(), preview.description(), TemplateRow::Tone::Normal, host);
        row->setObjectName(preview.key());
        // The preview is captured by value, so the row doesn't depend on m_templates, which load()
        // replaces.
        connect(row, &TemplateRow::clicked, this, [this, preview] { choose(preview); });
        m_templateRows->addWidget(row);
    }
}

// Rebuilds the parts of the name step that depend on the choice; choose() must have set m_preview
// and m_file before. The new widgets get the page as parent first, and the layouts then move them
// into the scrolled content.
void CreateServerDialog::fillName()
{
    const L10n &l10n = L10n::of();
    clear(m_nameTop);
    clear(m_nameBottom);
    QWidget *host = m_namePage;
    // Only an import has both, and only then is there a line with the file name, the number of
    // roles and the number of channels, with a button to swap the file.
    if (m_preview && m_file) {
        auto *row = new QHBoxLayout;
        row->setSpacing(buttonGap);
        row->addWidget(new ThemedIcon(QStringLiteral("upload"), kFileIcon, &TarvolinPalette::textSecondary, host));
        const QString line = *m_file + QStringLiteral(" · ") + l10n.serverRolesCount(m_preview->roles().size())
                             + QStringLiteral(", ") + l10n.serverChannelsCount(m_preview->channelCount());
        auto *summary = new ElidedLabel(line, tokens::bodySmall, &TarvolinPalette::textSecondary, host);
        summary->setObjectName(QStringLiteral("fileSummary"));
        row->addWidget(summary, 1);
        auto *another = new QPushButton(l10n.anotherFile(), host);
        // A QPointer, because the next clear(m_nameTop) deletes the button; refresh() then finds
        // null.
        m_another = another;
        connect(another, &QPushButton::clicked, this, [this] {
            m_tasks.start([&] { return import(); }, QStringLiteral("servers: import a server file"));
        });
        row->addWidget(another);
        m_nameTop->addLayout(row);
        m_nameTop->addSpacing(codeBoxPadding);
    }
    if (m_preview)
        m_nameBottom->addWidget(new TemplateInside(*m_preview, host));
    else
        m_nameBottom->addWidget(settingsLabel(l10n.chatAndVoice(), tokens::labelLarge, &TarvolinPalette::textSecondary, host));
}

// Runs at most once at a time, guarded by m_busy. A blank name stops before any request. After the
// request there are three ends: finish() when the server exists, the bad-file step when its file
// is refused, or the error line with the button enabled again.
QCoro::Task<> CreateServerDialog::create()
{
    if (m_busy)
        co_return;
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        m_error = L10n::of().enterServerName();
        refresh();
        co_return;
    }
    QPointer self(this);
    m_busy = true;
    m_error.clear();
    refresh();
    // At most one of the two is sent: the key for a built-in template, the whole content for a
    // file, neither for an own server.
    std::optional<QString> key;
    std::optional<JsonValue> content;
    if (m_preview && !m_file)
        key = m_preview->key();
    if (m_preview && m_file)
        content = m_preview->data();
    // The icon and the origin are taken before the wait, because the form stays open to changes
    // while the request runs.
    const std::optional<QByteArray> icon = m_icon;
    const bool fromFile = m_file.has_value() && m_preview.has_value();
    QString id;
    QString error;
    bool refused = false;
    try {
        id = co_await m_ws.admin().createGuild(name, key, content);
    } catch (const GuildCreated &) {
        // It exists: a second press would make another one.
        if (self)
            finish(L10n::of().serverCreatedNotShown());
        co_return;
    } catch (const Cancelled &) {
        co_return;
    } catch (const ApiError &failure) {
        refused = failure.error() == u"bad_template";
        error = explain(L10n::of(), std::current_exception());
    } catch (...) {
        error = explain(L10n::of(), std::current_exception());
    }
    if (!self)
        co_return;
    // The text doubles as the mark of failure, so it has to be non-empty for a failed request.
    if (!error.isEmpty()) {
        m_busy = false;
        // A refused file gets the step that offers another one. A refused template stays on the
        // name step with its own message, and other failures show the explanation.
        if (refused && fromFile)
            m_step = Step::BadFile;
        else
            m_error = refused ? L10n::of().templateRefused() : error;
        refresh();
        co_return;
    }
    QString notice;
    // The server exists from here on, so a failure to set the icon becomes part of the notice and
    // does not lead back to the form.
    if (icon) {
        try {
            co_await m_ws.admin().setGuildPicture(id, PictureKind::Icon, *icon);
        } catch (const Cancelled &) {
            co_return;
        } catch (...) {
            notice = L10n::of().serverCreatedIconNotSet(explain(L10n::of(), std::current_exception()));
        }
    }
    if (self)
        finish(notice);
}

// The busy state is lifted before the signal, so the form is usable again if its owner keeps it.
void CreateServerDialog::finish(const QString &notice)
{
    m_busy = false;
    refresh();
    Q_EMIT closeRequested(notice);
}

// Sets the widgets from the members and changes no state, so it can be called after any change and
// as often as needed.
void CreateServerDialog::refresh()
{
    m_title->setText(title());
    m_backArrow->setVisible(m_step != Step::Pick);
    m_steps->setCurrentWidget(m_step == Step::Pick ? m_pick : m_step == Step::Name ? m_namePage : m_badFile);
    m_pickFoot->setVisible(m_step == Step::Pick);
    m_stepFoot->setVisible(m_step != Step::Pick);
    m_create->setVisible(m_step == Step::Name);
    m_create->setEnabled(!m_busy);
    m_errorLine->setText(m_error);
    m_errorLine->setVisible(!m_error.isEmpty());
    // Null except while the name step of an imported file has been built.
    if (m_another)
        m_another->setEnabled(!m_busy);
}

} // namespace tarvolin

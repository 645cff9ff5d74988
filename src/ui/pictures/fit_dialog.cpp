/*
 * Lets the user place a square frame over a picture and hands back the file's bytes with the crop.
 * pickFitted() gets the bytes, fitImage() decodes them and shows the dialog, and done() stores the
 * result before it accepts. The stage, the slider, the reset button and the previews share the one
 * m_frame, and refresh() brings the widgets in line with it after a change. The slider, notes and
 * previews exist only in the wide layout.
 */
#include "ui/pictures/fit_dialog.h"

#include "design_system/looks.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/common/dialog_frame.h"
#include "ui/common/divider.h"
#include "ui/common/modal_layer.h"
#include "ui/common/pick_image.h"
#include "ui/common/themed_icon.h"
#include "ui/common/toast.h"
#include "ui/common/width_bands.h"
#include "ui/pictures/fit_kinds.h"
#include "ui/pictures/fit_stage.h"
#include "ui/pictures/fitted_view.h"
#include "ui/pictures/pictures_metrics.h"
#include "ui/pictures/warn_note.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

namespace tarvolin {

using namespace pictures_metrics;

namespace {

constexpr int kSliderSteps = 1000;
constexpr int kChrome = 200;     // the title, the buttons and the margins around the content
constexpr int kShortest = 200;
constexpr int kTallest = 640;

void notAPicture(QWidget *context)
{
    toast(context, L10n::of().aPicturePNGJPEGGIF());
}

// The previews: the frame's square at each size the picture is shown at, in its shape.
class Faces : public QWidget
{
public:
    Faces(const QImage &image, const FitFrame &frame, FitKind kind, QWidget *parent)
        : QWidget(parent), m_image(image), m_frame(frame), m_kind(kind)
    {
        const FitKindLook &look = lookOf(kind);
        int width = facesPadding * 2;
        int tallest = 0;
        const QFontMetrics metrics(TarvolinTheme::font(faceLabel));
        for (const FitPreview &preview : look.previews) {
            // A column is as wide as the larger of its picture and its label. paintEvent() uses
            // the same rule, so a change here has to be made there too or the row no longer fits
            // the minimum width.
            width += std::max(preview.size, metrics.horizontalAdvance(L10n::of().text(preview.label)));
            tallest = std::max(tallest, preview.size);
        }
        width += facesGap * int(look.previews.size() - 1);
        setFixedHeight(facesPadding * 2 + tallest + faceLabelGap + metrics.height());
        setMinimumWidth(width);
    }
    void setImage(const QImage &image) { m_image = image; update(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        const FitKindLook &look = lookOf(m_kind);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintOutlinedBox(painter, rect(), facesRadius, QPen(palette.border, tokens::thinLine));
        const QFont font = TarvolinTheme::font(faceLabel);
        const QFontMetrics metrics(font);
        // The previews share this bottom edge, so smaller ones stand on the same line as the
        // largest, with the labels in one row below.
        const int bottom = height() - facesPadding - metrics.height() - faceLabelGap;
        int x = facesPadding;
        for (const FitPreview &preview : look.previews) {
            const QString label = L10n::of().text(preview.label);
            const int column = std::max(preview.size, metrics.horizontalAdvance(label));
            const QRectF box(x + (column - preview.size) / 2.0, bottom - preview.size, preview.size, preview.size);
            // Half the side makes a circle, 40 for a preview of 80; the rounded shape takes 0.22
            // of the side, about 15.8 for one of 72.
            const qreal radius = look.shape == FitShape::Circle    ? 0.5 * preview.size
                                 : look.shape == FitShape::Rounded ? 0.22 * preview.size
                                                                   : 0;
            QPainterPath clip;
            clip.addRoundedRect(box, radius, radius);
            // Without the save and restore the clip would stay on and cut away the label and the
            // previews after this one.
            painter.save();
            painter.setClipPath(clip);
            // Painted before the picture, so it shows through wherever the picture is transparent.
            painter.fillRect(box, QColor::fromRgba(look.previewBackground));
            FittedView::paintPart(&painter, box, m_image, m_frame.cut());
            painter.restore();
            painter.setFont(font);
            painter.setPen(palette.textSecondary);
            painter.drawText(QRectF(x, bottom + faceLabelGap, column, metrics.height()), Qt::AlignHCenter, label);
            x += column + facesGap;
        }
    }

private:
    QImage m_image;
    // Refers to the dialog's own frame. replace() assigns to that same object, so the previews
    // follow a new picture's frame without being given it.
    const FitFrame &m_frame;
    FitKind m_kind;
};

} // namespace

// The frame takes its size from m_picture, since the argument has been moved from by then. This
// relies on m_picture being declared before m_frame in the class.
FitDialog::FitDialog(QByteArray bytes, DecodedPicture picture, FitKind kind, bool narrow, QWidget *parent)
    : QDialog(parent), m_bytes(std::move(bytes)), m_picture(std::move(picture)), m_kind(kind),
      m_narrow(narrow), m_frame(m_picture.image.size())
{
    setModal(true);
    setWindowTitle(L10n::of().text(lookOf(kind).title));
    if (narrow)
        buildNarrow();
    else
        buildWide();
    refresh();
}

WarnNote *FitDialog::softNote() const
{
    // Asks isHidden() and not isVisible(), which would also be false while the dialog itself is
    // not on screen yet.
    return m_soft && !m_soft->isHidden() ? m_soft : nullptr;
}

void FitDialog::buildWide()
{
    const FitKindLook &look = lookOf(m_kind);
    QVBoxLayout *outer = DialogFrame(this, windowTitle(), gap).column;

    auto *content = new QWidget(this);
    content->setFixedWidth(wideContent);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(gap);
    m_stage = new FitStage(m_frame, look.shape, frameMarginWide, stageRadius, content);
    // The stage fills a box of fixed size, which keeps it a square with the kind's stage side.
    auto *box = new QWidget(content);
    auto *boxFill = new QVBoxLayout(box);
    boxFill->setContentsMargins(0, 0, 0, 0);
    boxFill->addWidget(m_stage);
    box->setFixedSize(look.stage, look.stage);
    column->addWidget(box, 0, Qt::AlignHCenter);

    auto *zoomRow = new QHBoxLayout;
    zoomRow->setSpacing(rowGap);
    zoomRow->addWidget(new ThemedIcon(QStringLiteral("image"), zoomIconSmall, &TarvolinPalette::textMuted, content));
    m_slider = new QSlider(Qt::Horizontal, content);
    m_slider->setRange(0, kSliderSteps);
    m_slider->setAccessibleName(L10n::of().zoom());
    zoomRow->addWidget(m_slider, 1);
    zoomRow->addWidget(new ThemedIcon(QStringLiteral("image"), zoomIconLarge, &TarvolinPalette::textMuted, content));
    m_reset = new QPushButton(L10n::of().reset(), content);
    m_reset->setMinimumHeight(tokens::textButtonHeight);
    zoomRow->addWidget(m_reset);
    column->addLayout(zoomRow);

    m_soft = new WarnNote(QString(), content);
    column->addWidget(m_soft);
    m_animation = new QLabel(L10n::of().theAnimationStaysEveryFrame(),
                             content);
    m_animation->setTextFormat(Qt::PlainText);
    m_animation->setFont(TarvolinTheme::font(note));
    m_animation->setWordWrap(true);
    column->addWidget(m_animation);
    auto *faces = new Faces(m_picture.image, m_frame, m_kind, content);
    m_faces = faces;
    column->addWidget(faces);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedWidth(wideContent + 12);
    scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget() turns this fill on, so it has to be turned off after that call for
    // the dialog's background to show through.
    content->setAutoFillBackground(false);
    m_scroll = scroll;
    outer->addWidget(scroll, 1);

    auto *actions = new QHBoxLayout;
    // Gets its text from refresh(), because the wording depends on whether the current picture is
    // soft.
    m_left = new QPushButton(this);
    actions->addWidget(m_left);
    actions->addStretch(1);
    m_done = new QPushButton(look.isExpression ? L10n::of().next() : L10n::of().apply(), this);
    setLook(m_done, looks::filled);
    m_done->setDefault(true);
    actions->addWidget(m_done);
    outer->addLayout(actions);

    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        // Maps 0 to 1000 onto a zoom of 1 to 4; 500 gives 2.5.
        const qreal zoom = qreal(value) / kSliderSteps * 3 + 1;
        // The slider can only stand at the whole step nearest to the zoom. At zoom 2 it stands at
        // 333, which reads back as 1.999, a third of a step off; a difference under half a step is
        // therefore ignored, or the zoom would jump to the step.
        if (std::abs(zoom - m_frame.zoom()) * kSliderSteps / 3 < 0.5)
            return;   // the slider following the zoom, not the user
        m_frame.setZoom(zoom);
        refresh();
    });
    connect(m_reset, &QPushButton::clicked, this, [this] {
        m_frame.reset();
        refresh();
    });
    connect(m_stage, &FitStage::moved, this, &FitDialog::refresh);
    connect(m_done, &QPushButton::clicked, this, &FitDialog::done);
    connect(m_left, &QPushButton::clicked, this, [this] {
        // The same condition under which refresh() labels the button "Another file". In the other
        // cases the button closes the dialog without a result.
        if (softNote() && !lookOf(m_kind).isExpression)
            m_tasks.start([&] { return another(); }, QStringLiteral("fit: another file"));
        else
            reject();
    });
}

// Builds just the stage, a hint and the two buttons. m_slider, m_reset, m_soft, m_animation,
// m_faces and m_scroll stay null, so code shared by both layouts has to check m_narrow or the
// pointer before using them.
void FitDialog::buildNarrow()
{
    const FitKindLook &look = lookOf(m_kind);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(8, 8, 8, 8);
    // Only leaves the dialog in this layout, even for a soft picture, so its text is set once and
    // refresh() does not touch it.
    m_left = new QPushButton(look.isExpression ? L10n::of().back() : L10n::of().cancel(), this);
    bar->addWidget(m_left);
    auto *title = new QLabel(L10n::of().text(look.shortTitle), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(TarvolinTheme::font(shortTitle));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(viewerText).name()));
    bar->addWidget(title, 1);
    m_done = new QPushButton(look.isExpression ? L10n::of().next() : L10n::of().done(), this);
    setLook(m_done, looks::filled);
    m_done->setMinimumHeight(tokens::textButtonHeight);
    bar->addWidget(m_done);
    outer->addLayout(bar);
    outer->addWidget(new Divider(Qt::Horizontal, this));
    m_stage = new FitStage(m_frame, look.shape, frameMarginNarrow, 0, this);
    outer->addWidget(m_stage, 1);
    auto *hint = new QLabel(L10n::of().dragWithAFingerZoom(), this);
    hint->setTextFormat(Qt::PlainText);
    hint->setFont(TarvolinTheme::font(note));
    hint->setAlignment(Qt::AlignCenter);
    hint->setContentsMargins(8, 8, 8, 8);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(viewerSecondary).name()));
    outer->addWidget(hint);
    setStyleSheet(QStringLiteral("FitDialog { background: %1; }").arg(QColor::fromRgba(stageBackground).name()));
    setAutoFillBackground(true);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor::fromRgba(stageBackground));
    setPalette(dark);
    connect(m_stage, &FitStage::moved, this, &FitDialog::refresh);
    connect(m_done, &QPushButton::clicked, this, &FitDialog::done);
    connect(m_left, &QPushButton::clicked, this, &QDialog::reject);
}

void FitDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The wide stage takes the keys at once; the narrow one waits for a touch.
    if (!m_narrow)
        m_stage->setFocus();
}

// Runs at the end of construction and after each change of the picture or the frame. The stage is
// updated first, as it is the one part both layouts have.
void FitDialog::refresh()
{
    m_stage->setImage(m_picture.image);
    m_stage->update();
    if (m_narrow)
        return;
    const QSize size = m_picture.image.size();
    // The shorter side decides, as it is the largest square that can be cut: 300 × 100 is soft for
    // an avatar because 100 is below 128. The zoom plays no part.
    const bool soft = isSoft(m_kind, std::min(size.width(), size.height()));
    m_soft->setVisible(soft);
    if (soft) {
        const QString text = softText(L10n::of(), m_kind, size.width(), size.height());
        // Relies on WarnNote having a QLabel among its children; the first one found gets the
        // text.
        m_soft->findChild<QLabel *>()->setText(text);
        m_soft->setAccessibleName(text);
    }
    m_animation->setVisible(m_picture.animated);
    const bool expression = lookOf(m_kind).isExpression;
    m_left->setText(expression ? L10n::of().back()
                               : soft ? L10n::of().anotherFile() : L10n::of().cancel());
    m_reset->setEnabled(!m_frame.isReset());
    // Keeps setValue() from sending valueChanged, so a zoom made on the stage does not come back
    // through the slider's handler.
    const QSignalBlocker quiet(m_slider);
    // The reverse of the handler's mapping, to the nearest step: zoom 2.5 gives 500.
    m_slider->setValue(int(std::lround((m_frame.zoom() - 1) / 3 * kSliderSteps)));
    // The header knows m_faces only as a QWidget, since Faces is local to this source file. The
    // cast holds because buildWide() stores nothing else there.
    static_cast<Faces *>(m_faces)->setImage(m_picture.image);
    // As tall as the content, unless the window is shorter: then the content scrolls.
    const QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
    const int room = window ? window->height() - kChrome : kTallest;
    // In a window 700 high the room is 500, so content of 580 gets a minimum of 500 and can
    // scroll. The inner std::max keeps the upper bound from falling below kShortest, which
    // std::clamp does not permit: a window 350 high leaves 150, and the bound stays 200.
    m_scroll->setMinimumHeight(std::clamp(m_scroll->widget()->sizeHint().height(), kShortest, std::max(kShortest, room)));
}

void FitDialog::replace(QByteArray bytes, DecodedPicture picture)
{
    m_bytes = std::move(bytes);
    m_picture = std::move(picture);
    // The old zoom and offset were limited for the old picture's proportions, so the new picture
    // starts centred at zoom 1.
    m_frame = FitFrame(m_picture.image.size());
    refresh();
}

void FitDialog::done()
{
    // Has to be stored before accept(), as fitImage() reads it once the dialog has ended. This
    // method hides QDialog::done(int) by name, but accept() still reaches that one from inside
    // QDialog.
    m_fitted = Fitted{.bytes = m_bytes, .crop = m_frame.crop(), .image = m_picture.image, .animated = m_picture.animated};
    accept();
}

QCoro::Task<> FitDialog::another()
{
    // The dialog can be destroyed while the file picker is open, so no member may be used after
    // the wait until this pointer has been checked.
    QPointer self(this);
    const std::optional<QByteArray> bytes = co_await pickImage(this);
    if (!self || !bytes)
        co_return;
    std::optional<DecodedPicture> picture = decodePicture(*bytes);
    // A file that cannot be decoded leaves the current picture and its frame as they were.
    if (!picture) {
        notAPicture(this);
        co_return;
    }
    replace(*bytes, std::move(*picture));
}

QCoro::Task<std::optional<Fitted>> fitImage(QWidget *context, QByteArray bytes, FitKind kind)
{
    QPointer<QWidget> self(context);
    std::optional<DecodedPicture> picture = decodePicture(bytes);
    if (!self)
        co_return std::nullopt;
    if (!picture) {
        notAPicture(self);
        co_return std::nullopt;
    }
    QWidget *window = self->window();
    // The layout is chosen once, from the window's width at opening; resizing the window later
    // does not switch it.
    const bool narrow = width_bands::isNarrow(window->width());
    QPointer<FitDialog> dialog = new FitDialog(std::move(bytes), std::move(*picture), kind, narrow, window);
    const int result = co_await showModal(dialog);
    std::optional<Fitted> fitted;
    // The dialog is a child of the window and goes away with it. The pointer is then null and the
    // caller gets no result.
    if (dialog) {
        if (result == QDialog::Accepted)
            fitted = dialog->fitted();
        // Comes after the result is copied out, because fitted() returns a reference into the
        // dialog.
        dialog->deleteLater();
    }
    co_return fitted;
}

QCoro::Task<std::optional<Fitted>> pickFitted(QWidget *context, FitKind kind)
{
    QPointer<QWidget> self(context);
    std::optional<QByteArray> bytes = co_await pickImage(context);
    if (!self || !bytes)
        co_return std::nullopt;
    co_return co_await fitImage(self, std::move(*bytes), kind);
}

} // namespace tarvolin

/*
 * Lays a veil with a bar, a picture area and step buttons over a window and shows one attachment
 * at a time in it. Stepping, zooming, panning and resizing change m_at, m_zoom or the size and
 * then go through refresh(), which starts a fetch if one is needed and brings labels and buttons
 * in line. Downloads end up in m_pictures or m_failed by attachment id, and load() reads from
 * those the state the area paints. showImages() starts a viewer and waits for closed() or its
 * destruction; galleryOf() picks the list and the index.
 */
#include "ui/pictures/image_viewer.h"

#include "api/web_address.h"
#include "design_system/icon.h"
#include "design_system/motion.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/common/formatters.h"
#include "ui/common/open_external.h"
#include "ui/common/plain_tooltip.h"
#include "ui/common/width_bands.h"
#include "ui/pictures/pictures_metrics.h"
#include "ui/common/safe_picture.h"

#include <QFuture>
#include <QPromise>
#include <QGestureEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoroFuture>

#include <cmath>

namespace tarvolin {

using namespace pictures_metrics;

namespace {

// Multiplies the colour's own alpha by `alpha` rather than replacing it: 0.8 with 0.5 gives 0.4.
QColor light(QRgb colour, qreal alpha = 1)
{
    QColor made = QColor::fromRgba(colour);
    made.setAlphaF(made.alphaF() * alpha);
    return made;
}

// An icon button in the viewer's fixed light colours, dimmed while disabled.
QToolButton *viewerButton(const QString &icon, const QString &tooltip, QWidget *parent, bool round = false)
{
    auto *button = new QToolButton(parent);
    QIcon shown;
    shown.addPixmap(TarvolinIcon::pixmap(icon, viewerIcon, light(viewerText), parent->devicePixelRatioF()),
                    QIcon::Normal);
    shown.addPixmap(TarvolinIcon::pixmap(icon, viewerIcon, light(viewerSecondary, viewerDisabledAlpha),
                                         parent->devicePixelRatioF()),
                    QIcon::Disabled);
    button->setIcon(shown);
    button->setIconSize(QSize(viewerIcon, viewerIcon));
    button->setToolTip(plainToolTip(tooltip));
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(stepButtonSize, stepButtonSize);
    button->setStyleSheet(round ? QStringLiteral("QToolButton { background: %1; border: none; border-radius: %2px; }")
                                      .arg(light(stepButton).name(QColor::HexArgb))
                                      .arg(stepButtonSize / 2)
                                : QStringLiteral("QToolButton { background: transparent; border: none; }"));
    return button;
}

QLabel *viewerLabel(const tokens::TextStyle &style, QRgb colour, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFont(TarvolinTheme::font(style));
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(light(colour).name()));
    return label;
}

bool isPictureType(const QString &type)
{
    static const QStringList kinds{QStringLiteral("image/png"), QStringLiteral("image/jpeg"),
                                   QStringLiteral("image/gif"), QStringLiteral("image/webp")};
    return kinds.contains(type);
}

} // namespace

// The area in which the picture is zoomed and panned.
class ImageViewer::Area : public QWidget
{
public:
    explicit Area(ImageViewer &viewer) : QWidget(&viewer), m_viewer(viewer)
    {
        setMouseTracking(true);
        grabGesture(Qt::PinchGesture);
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Gesture) {
            auto *gestures = static_cast<QGestureEvent *>(event);
            if (auto *pinch = static_cast<QPinchGesture *>(gestures->gesture(Qt::PinchGesture))) {
                if (pinch->state() == Qt::GestureStarted)
                    m_scaleAtStart = m_viewer.m_zoom.scale();
                // The total factor applies to the scale at the gesture's start, and the pinch
                // centre is global, so it is mapped into the area first.
                m_viewer.zoomTo(m_scaleAtStart * pinch->totalScaleFactor(), mapFromGlobal(pinch->centerPoint()));
                return true;
            }
        }
        return QWidget::event(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        // Everything below is drawn in unzoomed area coordinates, the placeholder and the failure
        // text included, so they zoom along with the picture's box.
        painter.setTransform(m_viewer.m_zoom.transform());
        const QRectF box = m_viewer.pictureRect();
        const Attachment &shown = m_viewer.shown();
        switch (m_viewer.load()) {
        case Load::Shown: {
            const QImage &image = m_viewer.m_pictures[shown.id];
            // The box comes from the attachment's stated size, which the decoded image need not
            // match, so the image is fitted again: 100×100 in a 400×300 box becomes 300×300, 50 px
            // in from the left.
            const QSizeF fitted = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(box.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted), image);
            break;
        }
        case Load::Loading:
            painter.fillRect(box, light(viewerSecondary, loadingAlpha));
            break;
        case Load::Failed:
            painter.setFont(TarvolinTheme::font(details));
            painter.setPen(light(viewerSecondary));
            painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap,
                             L10n::of().thePictureDidNotLoad());
            break;
        }
    }
    // Handling the press here, though it only sets fields, keeps it from passing up to
    // ImageViewer::mousePressEvent(), which would close the viewer.
    void mousePressEvent(QMouseEvent *event) override
    {
        m_pressed = event->position();
        m_dragged = false;
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        const QPointF delta = event->position() - m_pressed;
        // Below 3 px (dx plus dy) a press still counts as a click. m_pressed stays put meanwhile,
        // so small moves add up: (1, 1) is 2 and waits, (2, 1) is 3 and starts the drag.
        if (!m_dragged && delta.manhattanLength() < 3)
            return;
        m_dragged = true;
        m_pressed = event->position();
        m_viewer.m_zoom.pan(delta, size());
        m_viewer.refresh();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (m_dragged)
            return;
        // A click on the picture itself does nothing; anywhere else in the area it closes.
        const QPointF point = m_viewer.m_zoom.transform().inverted().map(event->position());
        // pictureRect() is unzoomed, hence the inverse mapping: if the transform takes x to 2x −
        // 100, a click at 300 is tested at 200.
        if (!m_viewer.pictureRect().contains(point))
            m_viewer.close();
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        m_dragged = true;   // the release that follows is no click
        m_viewer.zoomTo(m_viewer.m_zoom.scale() > zoomedAbove ? 1 : doubleTapScale, event->position());
    }
    void wheelEvent(QWheelEvent *event) override
    {
        // Without pixel deltas a wheel notch of 120 counts as 40 px; over 200 that is e^0.2, about
        // 1.22 times per notch.
        const qreal pixels = event->pixelDelta().isNull() ? event->angleDelta().y() / 120.0 * 40
                                                          : event->pixelDelta().y();
        // A scroll of d pixels scales by e^(d/200): up (away) zooms in.
        m_viewer.zoomTo(m_viewer.m_zoom.scale() * std::exp(pixels / wheelPixels), event->position());
        event->accept();
    }

private:
    ImageViewer &m_viewer;
    QPointF m_pressed;
    bool m_dragged = false;
    qreal m_scaleAtStart = 1;
};

// The index is clamped against m_attachments, as the parameter has been moved from by then; start
// 7 in a list of 3 becomes 2. The inner max() keeps the upper bound at 0 for an empty list, since
// std::clamp needs its bounds in order. build() has to come before refresh(), which writes to the
// widgets it makes.
ImageViewer::ImageViewer(QList<Attachment> attachments, int start, QWidget *parent)
    : QWidget(parent), m_attachments(std::move(attachments)),
      m_at(std::clamp(start, 0, std::max(0, int(m_attachments.size()) - 1))),
      m_network(new QNetworkAccessManager(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_StyledBackground, false);
    if (parent) {
        setGeometry(parent->rect());
        // No layout sizes the viewer here, so eventFilter() copies each new size of the parent.
        parent->installEventFilter(this);
    }
    build();
    refresh();
}

QWidget *ImageViewer::area() const
{
    return m_area;
}

bool ImageViewer::isNarrow() const
{
    return width_bands::isNarrow(width());
}

// Makes two sets of step buttons, side columns for a wide window and a bottom row for a narrow
// one; which set shows is left to refresh().
void ImageViewer::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(barPadding, barPadding, barPadding, barPadding);
    bar->setSpacing(0);
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    m_name = viewerLabel(fileName, viewerText, this);
    m_details = viewerLabel(details, viewerSecondary, this);
    // A label otherwise asks for the full width of its text; this lets a long name shrink, and
    // refresh() elides it, instead of pushing the buttons out.
    m_name->setMinimumWidth(1);
    names->addWidget(m_name);
    names->addWidget(m_details);
    bar->addLayout(names, 1);
    m_zoomOut = viewerButton(QStringLiteral("minus"), L10n::of().zoomOut(), this);
    m_percent = new QPushButton(this);
    m_percent->setFixedWidth(percentWidth);
    m_percent->setFlat(true);
    m_percent->setFont(TarvolinTheme::font(details));
    // name() alone drops the alpha, so the dimmed disabled colour needs the HexArgb form.
    m_percent->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; min-width: 0; padding: 0; }"
                                            "QPushButton:disabled { color: %2; }")
                                 .arg(light(viewerText).name(), light(viewerSecondary, viewerDisabledAlpha).name(QColor::HexArgb)));
    m_zoomIn = viewerButton(QStringLiteral("plus"), L10n::of().zoomIn(), this);
    for (QWidget *zoom : {static_cast<QWidget *>(m_zoomOut), static_cast<QWidget *>(m_percent), static_cast<QWidget *>(m_zoomIn)})
        bar->addWidget(zoom);
    bar->addSpacing(barGap);
    m_open = viewerButton(QStringLiteral("external"), L10n::of().openInTheBrowser(), this);
    m_close = viewerButton(QStringLiteral("close"), L10n::of().close(), this);
    bar->addWidget(m_open);
    bar->addWidget(m_close);
    column->addLayout(bar);

    auto *middle = new QHBoxLayout;
    middle->setSpacing(0);
    m_leftColumn = new QWidget(this);
    m_leftColumn->setFixedWidth(sideColumn);
    m_previous = viewerButton(QStringLiteral("chevron-left"), L10n::of().previous(), m_leftColumn, true);
    auto *leftFill = new QVBoxLayout(m_leftColumn);
    leftFill->addWidget(m_previous, 0, Qt::AlignCenter);
    m_rightColumn = new QWidget(this);
    m_rightColumn->setFixedWidth(sideColumn);
    m_next = viewerButton(QStringLiteral("chevron-right"), L10n::of().next(), m_rightColumn, true);
    auto *rightFill = new QVBoxLayout(m_rightColumn);
    rightFill->addWidget(m_next, 0, Qt::AlignCenter);
    m_area = new Area(*this);
    middle->addWidget(m_leftColumn);
    middle->addWidget(m_area, 1);
    middle->addWidget(m_rightColumn);
    column->addLayout(middle, 1);

    m_bottom = new QWidget(this);
    auto *bottom = new QHBoxLayout(m_bottom);
    bottom->setContentsMargins(barPadding, barPadding, barPadding, barPadding);
    m_bottomPrevious = viewerButton(QStringLiteral("chevron-left"), L10n::of().previous(), m_bottom);
    m_position = viewerLabel(details, viewerText, m_bottom);
    m_bottomNext = viewerButton(QStringLiteral("chevron-right"), L10n::of().next(), m_bottom);
    bottom->addStretch(1);
    bottom->addWidget(m_bottomPrevious);
    bottom->addWidget(m_position);
    bottom->addWidget(m_bottomNext);
    bottom->addStretch(1);
    column->addWidget(m_bottom);

    connect(m_zoomOut, &QToolButton::clicked, this, [this] { zoomTo(m_zoom.scale() / keyScale); });
    connect(m_zoomIn, &QToolButton::clicked, this, [this] { zoomTo(m_zoom.scale() * keyScale); });
    connect(m_percent, &QPushButton::clicked, this, [this] { zoomTo(1); });
    connect(m_open, &QToolButton::clicked, this, [this] { openExternal(QUrl(shown().url)); });
    connect(m_close, &QToolButton::clicked, this, &ImageViewer::close);
    for (QToolButton *back : {m_previous, m_bottomPrevious})
        connect(back, &QToolButton::clicked, this, [this] { go(-1); });
    for (QToolButton *forth : {m_next, m_bottomNext})
        connect(forth, &QToolButton::clicked, this, [this] { go(1); });
}

// An 800×600 picture, second of five, gives "800×600", its file size and "2 / 5". Without a width
// the first part is left out, and a single attachment has no count.
QString ImageViewer::detailsLine() const
{
    const Attachment &a = shown();
    QStringList parts;
    if (a.width)
        parts << QString::number(*a.width) + u'×' + QString::number(a.height.value_or(0));
    parts << fileSize(a.size);
    if (m_attachments.size() > 1)
        parts << QString::number(m_at + 1) + QStringLiteral(" / ") + QString::number(m_attachments.size());
    return parts.join(QStringLiteral(" · "));
}

QString ImageViewer::percentText() const
{
    return QString::number(std::lround(m_zoom.scale() * 100)) + u'%';
}

// Centres the box in the area: 800×400 in 1000×600 starts at (100, 100). It rests on the
// attachment's width and height, not on the decoded image, so painting and click tests have a box
// before the download ends.
QRectF ImageViewer::pictureRect() const
{
    const Attachment &a = shown();
    const QSizeF box = pictureBox(QSizeF(m_area->size()), a.width, a.height);
    return QRectF(QPointF((m_area->width() - box.width()) / 2, (m_area->height() - box.height()) / 2), box);
}

ImageViewer::Load ImageViewer::load() const
{
    const QString &id = shown().id;
    if (m_pictures.contains(id))
        return Load::Shown;
    return m_failed.contains(id) ? Load::Failed : Load::Loading;
}

// Brings the widgets in line with m_at, m_zoom and the width, so it must follow each change of
// them. Repeating it starts no second download, because fetch() leaves ids it already knows alone.
// The empty-list check comes first since shown() indexes without one.
void ImageViewer::refresh()
{
    if (m_attachments.isEmpty())
        return;
    const Attachment &a = shown();
    fetch(a);
    const bool many = m_attachments.size() > 1;
    const bool narrow = isNarrow();
    // Elided to the label's present width, so a resize has to run this again; the full name stays
    // as the accessible name.
    m_name->setText(QFontMetrics(m_name->font()).elidedText(a.filename, Qt::ElideRight, std::max(40, m_name->width())));
    m_name->setAccessibleName(a.filename);
    m_details->setText(detailsLine());
    for (QWidget *zoom : {static_cast<QWidget *>(m_zoomOut), static_cast<QWidget *>(m_percent), static_cast<QWidget *>(m_zoomIn)})
        zoom->setVisible(!narrow);
    // These states bind only the buttons: keys, wheel and pinch call zoomTo() regardless.
    m_zoomOut->setEnabled(m_zoom.scale() > 1);
    m_percent->setEnabled(m_zoom.scale() != 1);
    m_zoomIn->setEnabled(m_zoom.scale() < ViewerZoom::kMax);
    m_percent->setText(percentText());
    m_leftColumn->setVisible(!narrow && many);
    m_rightColumn->setVisible(!narrow && many);
    // An empty column keeps its width; only its button goes.
    m_previous->setVisible(m_at > 0);
    m_next->setVisible(m_at + 1 < m_attachments.size());
    m_bottom->setVisible(narrow && many);
    m_position->setText(QString::number(m_at + 1) + QStringLiteral(" / ") + QString::number(m_attachments.size()));
    m_bottomPrevious->setEnabled(m_at > 0);
    m_bottomNext->setEnabled(m_at + 1 < m_attachments.size());
    m_area->setAccessibleName(a.filename);
    m_area->update();
}

// Requests a picture at most once per id. An id moves from m_loading to m_pictures or m_failed,
// and being in any of them ends the call, so a failure is not retried and attachments with the
// same id share a picture.
void ImageViewer::fetch(const Attachment &attachment)
{
    const QString id = attachment.id;
    if (m_pictures.contains(id) || m_failed.contains(id) || m_loading.contains(id))
        return;
    const QUrl url(attachment.url);
    if (!isWebAddress(url)) {
        m_failed.insert(id);
        return;
    }
    m_loading.insert(id);
    QNetworkReply *reply = m_network->get(QNetworkRequest(url));
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // abort() makes the reply finish with an error, so the handler below files the id under
        // m_failed.
        if (received > kPictureBytesLimit)
            reply->abort();   // no picture this large is decoded anyway
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, id] {
        // The reply is the sender of this very signal, so it may only be deleted later; it goes on
        // success and failure alike.
        reply->deleteLater();
        m_loading.remove(id);
        std::optional<DecodedPicture> picture;
        if (reply->error() == QNetworkReply::NoError)
            picture = decodePicture(reply->read(kPictureBytesLimit + 1));
        // Filed under the captured id, not that of shown(): the user may have stepped on during
        // the download.
        if (picture)
            m_pictures.insert(id, picture->image);
        else
            m_failed.insert(id);
        m_area->update();
    });
}

// Stops at both ends rather than wrapping round. The zoom is reset before refresh(), which shows
// its percentage and sets the zoom buttons.
void ImageViewer::go(int step)
{
    const int next = m_at + step;
    if (next < 0 || next >= m_attachments.size())
        return;
    m_at = next;
    m_zoom.reset();
    refresh();
}

void ImageViewer::zoomTo(qreal scale, std::optional<QPointF> at)
{
    m_zoom.zoomTo(scale, at.value_or(QPointF(m_area->width() / 2.0, m_area->height() / 2.0)));
    refresh();
}

// Takes effect once: deleteLater() leaves the object alive until control is back in the event
// loop, so a second call could otherwise emit closed() again. Deletion waits because the call can
// come from a handler of this widget or its child. Hiding first means whoever waits on closed()
// resumes with the viewer off the screen.
void ImageViewer::close()
{
    if (m_closed)
        return;
    m_closed = true;
    hide();
    Q_EMIT closed();
    deleteLater();
}

bool ImageViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

// Known keys are accepted so that the window beneath does not act on them too; others go to the
// base class and return before accept().
void ImageViewer::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        break;
    case Qt::Key_Left:
        go(-1);
        break;
    case Qt::Key_Right:
        go(1);
        break;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        zoomTo(m_zoom.scale() * keyScale);
        break;
    case Qt::Key_Minus:
        zoomTo(m_zoom.scale() / keyScale);
        break;
    case Qt::Key_0:
        zoomTo(1);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ImageViewer::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), light(veil));
}

void ImageViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width can switch between the narrow and wide layouts and changes how much of the name
    // fits.
    refresh();
}

// Presses in the picture area stop at Area, which closes on release instead and only outside the
// picture; this one closes on the press itself.
void ImageViewer::mousePressEvent(QMouseEvent *)
{
    // A click on the veil outside the picture area closes the viewer.
    close();
}

// For a png A, a pdf B and a jpeg C, a click on C gives A, C and index 1, and a click on B gives
// A, C and index 0. With only pdfs B and D, a click on D gives just D. An unknown id without
// pictures gives an empty list, on which showImages() returns at once.
std::pair<QList<Attachment>, int> galleryOf(const QList<Attachment> &attachments, const QString &clickedId)
{
    QList<Attachment> pictures;
    for (const Attachment &attachment : attachments) {
        if (isPictureType(attachment.contentType))
            pictures << attachment;
    }
    if (pictures.isEmpty()) {
        for (const Attachment &attachment : attachments) {
            if (attachment.id == clickedId)
                pictures << attachment;
        }
    }
    for (int i = 0; i < pictures.size(); ++i) {
        if (pictures[i].id == clickedId)
            return {pictures, i};
    }
    return {pictures, 0};
}

QCoro::Task<> showImages(QWidget *context, QList<Attachment> attachments, int index)
{
    if (!context || attachments.isEmpty())
        co_return;
    QPointer<ImageViewer> viewer = new ImageViewer(std::move(attachments), index, context->window());
    auto *fade = new QGraphicsOpacityEffect(viewer);
    viewer->setGraphicsEffect(fade);
    auto *rise = new QPropertyAnimation(fade, "opacity", viewer);
    rise->setStartValue(0.0);
    rise->setEndValue(1.0);
    rise->setDuration(motion::duration(fadeMs));
    // The effect is only needed for the fade; setGraphicsEffect(nullptr) deletes it, and the
    // viewer paints directly again.
    QObject::connect(rise, &QPropertyAnimation::finished, viewer, [viewer] { viewer->setGraphicsEffect(nullptr); });
    viewer->show();
    viewer->raise();
    viewer->setFocus();
    rise->start(QAbstractAnimation::DeleteWhenStopped);
    // A promise rather than the signal: a viewer destroyed with its window must end the wait too.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    // close() leads to both signals, closed() at once and destroyed() after deleteLater(); the
    // isFinished() check makes the second call do nothing. The shared pointer keeps the promise
    // alive for whichever signal comes last.
    const auto settle = [promise] {
        if (!promise->future().isFinished())
            promise->finish();
    };
    QObject::connect(viewer, &ImageViewer::closed, viewer, settle);
    QObject::connect(viewer, &QObject::destroyed, settle);
    co_await promise->future();
}

} // namespace tarvolin

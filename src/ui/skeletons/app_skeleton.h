// AppSkeleton: the whole main window as a placeholder while the client connects: the server
// rail, the channel sidebar and, on wider windows, the chat and the member column. When
// connecting takes long it adds a notice that it is still connecting.
#pragma once

#include "ui/skeletons/skeleton.h"

class QTimer;

namespace tarvolin {

class MessagesSkeleton;
class PeopleSkeleton;

class AppSkeleton : public QWidget
{
    Q_OBJECT

public:
    explicit AppSkeleton(QWidget *parent = nullptr, const SkeletonTiming &timing = {});

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class StatusPill;
    struct Areas;

    Areas areas() const;
    void place();
    void placeNotice(const Areas &at);
    void becomeSlow();
    void nameInLanguage();

    MessagesSkeleton *m_messages;
    PeopleSkeleton *m_people;
    StatusPill *m_pill;
    QTimer *m_slow;   // until the notice shows
};

} // namespace tarvolin

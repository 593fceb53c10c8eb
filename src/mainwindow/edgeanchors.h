#pragma once
// Keeps controls in their places relative to the edges of their parent as it grows beyond its design size: a control
// follows the edges it is anchored to, and stretches when it is anchored to two opposite ones.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

class EdgeAnchors : public QObject {
    Q_OBJECT
public:
    enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8 };

    // The parent's present size is its design size, from which every change is measured.
    explicit EdgeAnchors(QWidget* parent);

    // Anchors a control, in its present (design) place, to edges of the parent (a combination of Edge).
    void anchor(QWidget* control, int edges);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    struct Anchored {
        QPointer<QWidget> control;
        QRect designPlace;
        int edges;
    };
    QWidget* m_parent;
    QSize m_designSize;
    QList<Anchored> m_controls;
};

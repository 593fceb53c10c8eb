#pragma once
// The help window's topics: for each, its pages (caption and text), the window's size, the text's place, the page
// buttons and where the window stands next to its opener. The texts are fixed in the program.

#include <QColor>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

struct HelpPage {
    // The caption without its page number.
    QString title;
    QString text;
    QColor background;
};

struct HelpTopic {
    // Where the window's left edge goes: right of the opener, 300 twips into the opener, or 300 twips into the
    // opener's window.
    enum class Left { AfterOpener, OpenerLeft, WindowLeft };

    int number;
    QList<HelpPage> pages;
    // Twips, the window's title bar and borders included.
    QSize windowSize;
    QRect textRect;
    // The top of the page buttons in twips; 0 when the topic has no page buttons.
    int buttonTop;
    // Twips by which the window's bottom reaches below the top of its opener.
    int overlap;
    Left left;

    QString caption(int page) const;
    int pageCount() const { return static_cast<int>(pages.size()); }

    // The topic of that number; null when there is none.
    static const HelpTopic* find(int number);
};

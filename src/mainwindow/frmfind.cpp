/*
 * Searches as the user types and keeps the answer current while the window is shown. Typing,
 * showing the window and a timer lead to the same search routine, which hands the hits to the list
 * and updates the label. The timer runs only between show and hide, and stops after a failed
 * search that it started itself. Keys pressed in the box or the list pass through one event
 * filter, which opens the chosen item, moves through the list or hides the window. The window does
 * not open items itself: it emits signals carrying the item's data.
 */
#include "frmfind.h"

#include "foundlist.h"

#include "store/itemsearch.h"
#include "support/errorlog.h"
#include "support/runtimeerror.h"
#include "support/twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString kLocation = QStringLiteral("frmFind.txtFind_Change");
// How often the list looks for changes to the category files while it is shown.
constexpr int kFollowMilliseconds = 1000;
} // namespace

frmFind::frmFind(ItemSearch& search, ErrorLog& log, QWidget* parent)
    : QWidget(parent, Qt::Window), m_search(search), m_log(log), txtFind(new QLineEdit(this)),
      lstFound(new FoundList(search, this)), lblFound(new QLabel(this)) {
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(QStringLiteral("Find in All Categories"));
    twips::useDesignFont(this);
    resize(640, 400);

    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setPlaceholderText(QStringLiteral("Words in the title, URL or description"));
    // The filter sees keys before the box or the list does, so Enter, Escape and the arrows can be
    // given meanings of the window's own.
    txtFind->installEventFilter(this);
    connect(txtFind, &QLineEdit::textChanged, this, &frmFind::txtFind_Change);

    lstFound->setObjectName(QStringLiteral("lstFound"));
    lstFound->installEventFilter(this);
    connect(lstFound, &FoundList::doubleClicked, this, [this](const QModelIndex& index) {
        // The chosen item is read from the current row, so the clicked row is made current first.
        lstFound->setCurrentIndex(index);
        lstFound_DblClick();
    });

    lblFound->setObjectName(QStringLiteral("lblFound"));
    lblFound->setText(QStringLiteral("Enter opens the item in its category, Ctrl+Enter in the default browser."));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtFind);
    layout->addWidget(lstFound);
    layout->addWidget(lblFound);

    m_follow.setInterval(kFollowMilliseconds);
    connect(&m_follow, &QTimer::timeout, this, &frmFind::follow_Timer);
}

frmFind::~frmFind() = default;

// Returns false only when the search failed. An unchanged answer returns early with true and
// leaves list, current row and label as they are.
bool frmFind::findAgain() {
    try {
        if (!lstFound->showHits(m_search.find(txtFind->text())))
            return true;
    } catch (const RuntimeError& error) {
        // The rows of the previous answer would not match the text in the box, so the list is
        // emptied.
        lstFound->showHits({});
        m_log.gsLogError(error.number(), error.description(), kLocation, true);
        return false;
    }
    const int count = lstFound->count();
    // With a blank box the label keeps its last text, be it the opening hint or an earlier count.
    if (!txtFind->text().trimmed().isEmpty())
        lblFound->setText(count == 1 ? QStringLiteral("1 item found.") : QStringLiteral("%1 items found.").arg(count));
    return true;
}

void frmFind::txtFind_Change() {
    // A change of text in a hidden window searches but does not start the timer; showing the
    // window does that.
    if (findAgain() && isVisible())
        m_follow.start();
}

void frmFind::follow_Timer() {
    try {
        // The cheap case: nothing changed, so the list is not searched again. If the question
        // itself throws, control falls through to the search below.
        if (!m_search.changed())
            return;
    } catch (const RuntimeError&) {
        // Reported by the search that follows.
    }
    // A failure is reported once, not every second: following starts again with the next key.
    if (!findAgain())
        m_follow.stop();
}

// Fills row and category only when it returns true; an empty list leaves both untouched.
bool frmFind::chosenRow(ItemRow& row, QString& category) const {
    const ItemSearch::Hit* hit = lstFound->chosenHit();
    if (!hit)
        return false;
    row = m_search.row(*hit);
    category = m_search.category(*hit);
    return true;
}

void frmFind::lstFound_DblClick() {
    ItemRow row;
    QString category;
    // The signal carries local variables, not the hit pointer, so a handler that sets off a new
    // search does not pull the data from under itself.
    if (chosenRow(row, category))
        emit openItem(category, row);
}

void frmFind::lstFound_Load() {
    ItemRow row;
    QString category;
    if (chosenRow(row, category))
        emit loadItem(row[ColURL]);
}

bool frmFind::eventFilter(QObject* watched, QEvent* event) {
    // Returning true swallows the key. Keys not handled here, such as letters or the arrows
    // pressed in the list itself, take their usual way.
    if ((watched == txtFind || watched == lstFound) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ControlModifier)
                lstFound_Load();
            else
                lstFound_DblClick();
            return true;
        }
        // From the box, the arrows walk the list.
        if (watched == txtFind && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up ||
                                   key->key() == Qt::Key_PageDown || key->key() == Qt::Key_PageUp)) {
            // The focus stays in the box, so typing can go on after moving through the list. The
            // event passes this filter a second time with the list as target and is let through.
            QCoreApplication::sendEvent(lstFound, event);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            hide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmFind::setVisible(bool visible) {
    // A window manager would put a window without a place of its own in a corner of the screen.
    if (visible && !isVisible() && !testAttribute(Qt::WA_Moved) && parentWidget()) {
        const QWidget* owner = parentWidget()->window();
        QRect place(QPoint(), size());
        place.moveCenter(owner->frameGeometry().center());
        // Kept on the owner's screen, title bar first.
        if (const QScreen* screen = owner->screen()) {
            const QRect screenPlace = screen->availableGeometry();
            // Right and bottom are limited first, left and top last, so the top left corner wins
            // when the window is larger than the screen. A window 640 wide that would end at 2119
            // on a screen ending at 1919 moves to start at 1280.
            place.moveRight(std::min(place.right(), screenPlace.right()));
            place.moveBottom(std::min(place.bottom(), screenPlace.bottom()));
            place.moveLeft(std::max(place.left(), screenPlace.left()));
            place.moveTop(std::max(place.top(), screenPlace.top()));
        }
        move(place.topLeft());
    }
    QWidget::setVisible(visible);
}

void frmFind::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // What changed while it was hidden shows at once.
    findAgain();
    // Started even if the search just above failed; the timer's next failing search stops it.
    m_follow.start();
    txtFind->setFocus();
    // With the old words selected, typing replaces them at once.
    txtFind->selectAll();
}

void frmFind::hideEvent(QHideEvent* event) {
    // A hidden window does no periodic checks; the search on the next showing catches up.
    m_follow.stop();
    QWidget::hideEvent(event);
}

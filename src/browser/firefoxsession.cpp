/*
 * Finds the page by reading the session file saved last among the running profiles. shownPage()
 * leads the way: runningProfiles() asks for the locks, decompress() unpacks the file and
 * selectedPage() walks from window to tab to entry. Nothing is kept between calls, so each one
 * sees the locks and the file as they are then. No page to give raises DdeRefused, bytes that
 * cannot be read raise DdeBadReply, both with the reason in brackets.
 */
#include "firefoxsession.h"

#include "browser/profilelock.h"
#include "browserhost/hostreply.h"
#include "support/runtimeerror.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <lz4.h>

#include <cstring>

namespace {
const QString kSessionFile = QStringLiteral("sessionstore-backups/recovery.jsonlz4");
constexpr char kMagic[8] = {'m', 'o', 'z', 'L', 'z', '4', '0', '\0'};
// 8 bytes of magic, its NUL included, and 4 of length: 12 in all.
constexpr qsizetype kHeaderSize = sizeof kMagic + 4;
// A session of thousands of tabs is a few tens of MiB; a length past this is no session file.
constexpr quint32 kLargestJson = 256u * 1024 * 1024;
// One LZ4 byte stands for at most 255 bytes of output.
constexpr qint64 kLargestRatio = 255;

[[noreturn]] void refuse(const QString& reason) {
    throw RuntimeError(rterr::DdeRefused,
                       RuntimeError::describe(rterr::DdeRefused) + QStringLiteral(" (") + reason + u')');
}

[[noreturn]] void unreadable(const QString& reason) {
    throw RuntimeError(rterr::DdeBadReply,
                       RuntimeError::describe(rterr::DdeBadReply) + QStringLiteral(" (") + reason + u')');
}

// A 1-based index of the session file into a list, taken as 1 when missing or out of range.
QJsonValue oneBased(const QJsonArray& list, const QJsonValue& index) {
    // In a list of two, 2 gives the second element, while 0 and 3 fall back to the first. Callers
    // make sure that the list is not empty.
    const qsizetype at = index.toInteger(1) - 1;
    return list.at(at >= 0 && at < list.size() ? at : 0);
}
} // namespace

FirefoxSession::FirefoxSession(QStringList profiles) : m_profiles(std::move(profiles)) {
}

QStringList FirefoxSession::runningProfiles() const {
    QStringList running;
    for (const QString& profile : m_profiles)
        if (profilelock::isHeld(profile))
            running.append(profile);
    return running;
}

bool FirefoxSession::isRunning() const {
    return !runningProfiles().isEmpty();
}

FirefoxSession::Page FirefoxSession::shownPage() const {
    QString newest;
    QDateTime newestTime;
    for (const QString& profile : runningProfiles()) {
        const QFileInfo file(QDir(profile).filePath(kSessionFile));
        // Only a later time replaces the file found so far, so of two equal times the profile
        // listed first wins.
        if (file.isFile() && (newest.isEmpty() || file.lastModified() > newestTime)) {
            newest = file.filePath();
            newestTime = file.lastModified();
        }
    }
    // This is also where a call ends when no profile is running at all; isRunning() tells the two
    // cases apart.
    if (newest.isEmpty())
        refuse(QStringLiteral("Firefox has not saved its open pages yet; it does every 15 seconds"));
    QFile file(newest);
    if (!file.open(QIODevice::ReadOnly))
        unreadable(QStringLiteral("cannot read ") + newest);
    const std::optional<QByteArray> json = decompress(file.readAll());
    if (!json)
        unreadable(newest + QStringLiteral(" is no session file"));
    return selectedPage(*json);
}

std::optional<QByteArray> FirefoxSession::decompress(const QByteArray& file) {
    if (file.size() < kHeaderSize || std::memcmp(file.constData(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    const auto* length = reinterpret_cast<const unsigned char*>(file.constData() + sizeof kMagic);
    // The lowest byte comes first: 16, 2, 0, 0 gives 16 + 2 * 256 = 528. The top byte is made
    // unsigned before the shift, since 128 or more would not fit an int once shifted by 24.
    const quint32 size = length[0] | length[1] << 8 | length[2] << 16 | quint32(length[3]) << 24;
    const qint64 compressed = file.size() - kHeaderSize;
    // The length is only a claim of the file, so it is checked before memory is taken for it: a
    // block of 100 bytes can claim at most 25500. The limits also keep both sizes within the int
    // that LZ4 takes.
    if (size > kLargestJson || size > compressed * kLargestRatio || compressed > LZ4_MAX_INPUT_SIZE)
        return std::nullopt;
    QByteArray json(qsizetype(size), Qt::Uninitialized);
    const int produced = LZ4_decompress_safe(file.constData() + kHeaderSize, json.data(), int(compressed), int(size));
    // The array starts uninitialized, so a block that yields less than the claimed length would
    // leave stray bytes at the end.
    if (produced < 0 || quint32(produced) != size)
        return std::nullopt;
    return json;
}

FirefoxSession::Page FirefoxSession::selectedPage(const QByteArray& json) {
    QJsonParseError error{};
    // Text that does not parse gives an empty object here, and the error is looked at before the
    // object is used.
    const QJsonObject session = QJsonDocument::fromJson(json, &error).object();
    if (error.error != QJsonParseError::NoError)
        unreadable(QStringLiteral("Firefox's session file holds no valid JSON"));
    // Firefox leaves private windows out of the file; one marked private is passed over all the same.
    QJsonArray windows;
    for (const QJsonValue& window : session.value(QStringLiteral("windows")).toArray())
        if (!window.toObject().value(QStringLiteral("isPrivate")).toBool())
            windows.append(window);
    // A missing or mistyped "windows" reads as an empty list and ends here too.
    if (windows.isEmpty())
        refuse(QStringLiteral("no browser window is open, or only private ones"));
    const QJsonObject window = oneBased(windows, session.value(QStringLiteral("selectedWindow"))).toObject();
    const QJsonArray tabs = window.value(QStringLiteral("tabs")).toArray();
    if (tabs.isEmpty())
        refuse(QStringLiteral("the window shows no tab"));
    const QJsonObject tab = oneBased(tabs, window.value(QStringLiteral("selected"))).toObject();
    const QJsonArray entries = tab.value(QStringLiteral("entries")).toArray();
    // The entries are the tab's history, and "index" is the place in it. A tab without any gives
    // an empty address, which refusalOf() judges like every other.
    const QJsonObject entry =
        entries.isEmpty() ? QJsonObject() : oneBased(entries, tab.value(QStringLiteral("index"))).toObject();
    Page page{entry.value(QStringLiteral("url")).toString(), entry.value(QStringLiteral("title")).toString()};
    // An empty refusal means that the address may be kept; otherwise the text is the reason to
    // raise.
    if (const QString refusal = hostreply::refusalOf(page.url); !refusal.isEmpty())
        refuse(refusal);
    // A page without a title shows its address on its tab.
    if (page.title.isEmpty())
        page.title = page.url;
    return page;
}

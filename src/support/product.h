#pragma once
// The program's own names and its maker's addresses, kept in one place.

#include <QString>

namespace product {
// The build reads the version and the application id from here, for the package and the desktop files.
inline const QString name = QStringLiteral("Vantorel");
inline const QString version = QStringLiteral("1.0a");
// The title of every message box and of the main window.
inline const QString title = name + QStringLiteral(" ") + version;
// The reverse-DNS name of the desktop entry, its icon and its metadata.
inline const QString appId = QStringLiteral("com.example.tarnwick.vantorel");
inline const QString maker = QStringLiteral("Tarnwick Software");
inline const QString copyrightNotice = QStringLiteral("Copyright (c) 1996-1997 Tarnwick Software.");
inline const QString rightsNotice = QStringLiteral("All rights reserved.");
inline const QString ownershipNotice = copyrightNotice + QStringLiteral("  ") + rightsNotice;
// The maker's home page, which the home-page link opens in the default browser.
inline const QString homePageUrl = QStringLiteral("http://www.tarnwick.example.com/");
inline const QString catalogueUrl = QStringLiteral("http://www.tarnwick.example.com/catalogue/");
// Product support, named on the help window's support page.
inline const QString supportEmail = QStringLiteral("support@tarnwick.example.com");
inline const QString supportPhone = QStringLiteral("+1 (503) 555-0147");
} // namespace product

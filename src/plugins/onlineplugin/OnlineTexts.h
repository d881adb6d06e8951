// Texts of the online-services plug-in, from its own string table (six languages).
#pragma once

#include <string>

namespace bvxtolva {

enum TextId : unsigned int {
    kTextTolva = 112,            // "Tolva" (the plug-in and its ribbon panel)
    kTextReady = 113,
    kTextLoggedIn = 114,         // " is logged in."
    kTextSampleEmail = 137,      // hint of the user-name field when no sample address is set
    kTextBadLogin = 138,         // "The email or password you entered is incorrect."
    kTextEnterEmail = 139,
    kTextEnterPassword = 140,
    kTextPasswordHint = 141,     // "password"
    kTextLoggedOut = 151,
    kTextResetPage = 154,        // the web site's password reset page, below its root
    kTextFailed = 167,
    kTextNetworkError = 168,
    kTextTimeOut = 169,
    kTextServerError = 170,
    kTextCheckNetwork = 171,
    kTextNotificationTab = 199,  // "Tolva Notification"
    kTextMessage = 200,
    kTextTime = 201,
    kTextNotification = 202,
    kTextAlertTitle = 1038,      // "Notifications"
    kTextNoNotifications = 216,
    kTextShare = 218,
    kTextShareFailed = 232,      // "Your Dropbox is not synced properly ..., please contact "
    kTextLoginTitle = 240,
    kTextUserName = 241,
    kTextPassword = 242,
    kTextRememberMe = 243,
    kTextLogin = 244,
    kTextCancel = 245,
    kTextForgotPassword = 246,
    kTextClearAll = 247,
    kTextNotConfigured = 250,
    kTextPictureFailed = 251,
    kTextMailFailed = 252,
    kTextNoMailProgram = 253,
    kTextNameRefused = 254,
    kTextShareSubject = 256,     // " shared a 3d file with you"
    kTextShareGreeting = 257,    // "Hi,\n\n"
    kTextShareBody = 258,        // " has share 3D file with you. Click here "
    kTextShareBodyEnd = 259,     // " to view the file in the browser."
    kTextShared = 260,           // "The link was handed to the mail program."
    kTextShareTimedOut = 261,
    kTextShareHttpError = 262,   // with %d, the HTTP status
    kTextShareGarbage = 263,
    kTextShareTooLarge = 264,
    kTextShareUnreachable = 265,
    kTextShareStopped = 266,
    kTextSharing = 267,          // with %s, the model's file name
};

// The text of the plug-in's table in the user's language.
std::wstring text(unsigned int id);

} // namespace bvxtolva

// The start-page plug-in's texts: ids of its string table (res/strings.tsv) and their look-up
// in the interface language.
#pragma once

#include <string>

namespace bvxhost {

enum HostText : unsigned int {
    IDS_SUPPORT_ADDRESS_LABEL = 111,
    IDS_DOWNLOAD = 120,
    IDS_OPEN = 121,
    IDS_PLUGIN_HOST = 123,
    IDS_SETTINGS_PANEL = 126,
    IDS_BRIMVEX = 157,
    IDS_64BIT = 158,
    IDS_SUPPORT_SUBJECT = 166,
    IDS_DISCLAIMER = 167,
    IDS_ABOUT = 180,
    IDS_CHECK_FOR_UPDATE = 181,
    IDS_15_DAYS = 182,
    IDS_30_DAYS = 183,
    IDS_60_DAYS = 184,
    IDS_NEVER = 185,
    IDS_VERSION_LABEL = 186,
    IDS_OS_LABEL = 187,
    IDS_GL_VERSION_LABEL = 190,
    IDS_GRAPHICS_LABEL = 191,
    IDS_RAM_LABEL = 192,
    IDS_MB = 193,
    IDS_COLUMN_NAME = 210,
    IDS_COLUMN_STATUS = 211,
    IDS_COLUMN_MESSAGE = 212,
    IDS_INSTALL_NOW = 215,
    IDS_INSTALLED = 216,
    IDS_UPDATE_AVAILABLE = 217,
    IDS_VERSION_PREFIX = 218,
    IDS_HELP = 236,
    IDS_ABOUT_FOOT = 238,
    IDS_ABOUT_VERSION = 239,
    IDS_ABOUT_SUPPORT = 240,
    IDS_ABOUT_SALES = 241,
    IDS_ABOUT_WEBSITE = 242,
    IDS_RECENT_FILES = 260,
    IDS_LOGIN_USER_NAME = 264,
    IDS_LOGIN_PASSWORD = 265,
    IDS_LOGIN_BUTTON = 267,
    IDS_LOGIN_CANCEL = 268,
    IDS_SAMPLE_ADDRESS = 271,
    IDS_DROPBOX_FILES = 274,
    IDS_NO_NETWORK = 277,
    IDS_ENTER_ADDRESS = 278,
    IDS_ENTER_PASSWORD = 279,
    IDS_WRONG_LOGIN = 280,
    IDS_FAILED = 285,
    IDS_NETWORK_ERROR = 286,
    IDS_TIMEOUT = 287,
    IDS_SERVER_ERROR = 288,
    IDS_PASSWORD_CUE = 294,
    IDS_LOGOUT = 295,
    IDS_LOGIN = 296,
    IDS_TAB_RECENT = 300,
    IDS_TAB_DROPBOX = 301,
    IDS_TAB_COMPUTER = 302,
    IDS_RECENT_FOLDERS = 303,
    IDS_BROWSE = 304,
    IDS_SHOW_ON_STARTUP = 315,
    IDS_NO_WEBSITE = 316,
    IDS_COMPUTER = 1025,
};

// The text of id in the interface language, from the table of the loaded "pluginhost.so";
// empty when that module is not loaded or has no such text.
std::wstring hostText(unsigned int id);
// The same, or fallback when there is none (a window never shows an empty label).
std::wstring hostLabel(unsigned int id, const wchar_t* fallback);

} // namespace bvxhost

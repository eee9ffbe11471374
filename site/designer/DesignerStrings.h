#pragma once
// String-table ids of the site designer's page generation (res/strings/designer.str).

constexpr unsigned IDS_DESIGNER_EMPTY_WEB = 3000;        // "Internal Error: Can't save an empty web file."
constexpr unsigned IDS_DESIGNER_NO_PAGE_SELECTED = 3001; // "Internal Eror: No web page has been ..."
constexpr unsigned IDS_DESIGNER_MENU_INCOMPLETE = 20500; // "The style sheet menu is incomplete.\n..."
constexpr unsigned IDS_DESIGNER_SUBMENU_INCOMPLETE = 20501;
constexpr unsigned IDS_DESIGNER_INVALID_HEADER = 20502;              // "Invalid HTML Header! Can't add page security!"
constexpr unsigned IDS_DESIGNER_TEMPLATE_MENU_INCOMPLETE = 20503;    // "%s contains an incomplete menu..."
constexpr unsigned IDS_DESIGNER_TEMPLATE_SUBMENU_INCOMPLETE = 20504; // "%s contains an incomplete submenu..."
constexpr unsigned IDS_DESIGNER_UPDATING_INDEX = 20505;              // "Updating Index..."
constexpr unsigned IDS_DESIGNER_APPLYING_TEMPLATE = 20506;           // "Apply Style Sheet Template..."
constexpr unsigned IDS_DESIGNER_UPDATING_MENUS = 20507;              // "Updating web page menus..."
constexpr unsigned IDS_DESIGNER_UPDATING_PROFILES = 20508;           // "Updating profiles..."
constexpr unsigned IDS_DESIGNER_COPYING_FILES = 20509;               // "Copying files..."
constexpr unsigned IDS_DESIGNER_PAGE_NOT_SAVED = 20530;              // "The page %s could not be saved..."
constexpr unsigned IDS_DESIGNER_WEB_BUSY = 20531;                    // "The pages of %s were not built..."

#pragma once
// Identifiers and texts of the dialogs: the resource ids of the templates, the controls and
// the About entry, and every caption, title, filter and message the dialogs show.

inline constexpr int IDD_ABOUT_DIALOG = 100;
inline constexpr int IDD_TRANSLATION_DIALOG = 102;
inline constexpr int IDM_ABOUT_COMMAND = 0x10;
inline constexpr int IDM_ADD_ROWS_COMMAND = 0x11;
inline constexpr int IDM_TRANSLATION_LANGUAGE_COMMAND = 0x1A;
inline constexpr int IDM_ROWS_LEFT_OUT_COMMAND = 0x12;
inline constexpr int IDC_LOAD_DICTIONARY = 1000;
inline constexpr int IDC_SAVE_DICTIONARY = 1001;
inline constexpr int IDC_DICTIONARY_GRID = 1002;
inline constexpr int IDC_TRANSLATE_INI = 1003;
inline constexpr int IDC_EXTRACT_INI_WORDS = 1004;
// "EXIT" and the About box's "OK" are the platform's OK button (IDOK there, wxID_OK here).

/// Names of the templates and bitmaps in ui/resources/dialogs.xrc.
inline constexpr const char* IDR_TRANSLATION_DIALOG = "IDD_TRANSLATION_DIALOG";
inline constexpr const char* IDR_ABOUT_DIALOG = "IDD_ABOUT_DIALOG";
inline constexpr const char* IDR_APP_ICON_16 = "IDI_APP_ICON_16";
inline constexpr const char* IDR_APP_ICON_32 = "IDI_APP_ICON_32";

/// The caption of every message box: the executable's name.
inline constexpr const char* IDS_PROGRAM_NAME = "glossmith";
inline constexpr const char* IDS_ABOUT_MENU = "&About Glossmith...";
inline constexpr const char* IDS_ADD_ROWS_MENU = "Add &rows from a dictionary file...";
inline constexpr const char* IDS_LANGUAGE_MENU = "&Language of the translations...";
inline constexpr const char* IDS_LANGUAGE_QUESTION =
    "PO, XLIFF, TMX and TBX files name the language of the translations.\n"
    "Its code (such as de or fr-CA):";
inline constexpr const char* IDS_LANGUAGE_NOT_A_TAG = "\"%s\" is not a language code such as de or fr-CA.";

inline constexpr const char* IDS_INI_FILTER = "Ini File(*.ini)|*.ini";
// The formats a dictionary is written in, CSV first: the order of kDictionaryExtensions.
inline constexpr const char* IDS_DICTIONARY_SAVE_FILTER =
    "Csv File(*.csv)|*.csv|PO File(*.po)|*.po|XLIFF File(*.xlf;*.xliff)|*.xlf;*.xliff|TMX File(*.tmx)|*.tmx|"
    "TBX File(*.tbx)|*.tbx";
// What a dictionary is read from: the same, then all of them at once.
inline constexpr const char* IDS_DICTIONARY_LOAD_FILTER =
    "Csv File(*.csv)|*.csv|PO File(*.po)|*.po|XLIFF File(*.xlf;*.xliff)|*.xlf;*.xliff|TMX File(*.tmx)|*.tmx|"
    "TBX File(*.tbx)|*.tbx|Dictionary Files|*.csv;*.po;*.xlf;*.xliff;*.tmx;*.tbx";
inline constexpr const char* kDictionaryExtensions[] = {"csv", "po", "xlf", "tmx", "tbx"};
inline constexpr const char* IDS_CSV_EXTENSION = "csv";
inline constexpr const char* IDS_INI_EXTENSION = "ini";
inline constexpr const char* IDS_LOAD_TITLE = "Select Dictonary To load";
inline constexpr const char* IDS_SAVE_TITLE = "Enter the name of the file to save the dict into";
inline constexpr const char* IDS_TRANSLATE_DICTIONARY_TITLE = "Input Dictonary file";
inline constexpr const char* IDS_INI_TITLE = "Input INI file name";

/// The first sentence of a failure's message box; "<path>: <reason>" follows on its own line.
inline constexpr const char* IDS_LOAD_FAILED = "The dictionary could not be loaded.";
inline constexpr const char* IDS_SAVE_FAILED = "The dictionary could not be saved.";
inline constexpr const char* IDS_TRANSLATE_FAILED = "The INI file could not be translated.";
inline constexpr const char* IDS_EXTRACT_FAILED = "The words could not be taken from the INI file.";
inline constexpr const char* IDS_ADD_ROWS_FAILED = "The rows could not be added.";
// An exception no handler caught: the program goes on, the grid as before the operation.
inline constexpr const char* IDS_OPERATION_FAILED = "The last operation could not be completed.";

/// The box after a translation ("<path> written." and the counts) and after adding rows.
inline constexpr const char* IDS_SUMMARY_ADD_KEYS = "Add the %s keys to the grid";
inline constexpr const char* IDS_SUMMARY_ADD_ONE_KEY = "Add the 1 key to the grid";
inline constexpr const char* IDS_SUMMARY_ALL_IN_GRID = "The grid already holds every key left to translate.";
inline constexpr const char* IDS_SUMMARY_CLOSE = "Close";
inline constexpr const char* IDS_SUMMARY_ADD_WITH_SUGGESTIONS = "Add with suggestions";

inline constexpr const char* IDS_CLOSE_QUESTION = "Save changes to the dictionary before closing?";
inline constexpr const char* IDS_LOAD_QUESTION = "Save changes to the dictionary before loading another?";
inline constexpr const char* IDS_HARVEST_QUESTION =
    "Save changes to the dictionary before taking the words of an INI file?";
inline constexpr const char* IDS_TRANSLATE_QUESTION = "Save changes to the dictionary before translating with it?";
inline constexpr const char* IDS_TRANSLATE_AS_SAVED = "&Translate with the file as saved";
inline constexpr const char* IDS_CLOSE_SAVE = "&Save";
inline constexpr const char* IDS_CLOSE_DISCARD = "&Discard";
inline constexpr const char* IDS_CLOSE_CANCEL = "&Cancel";

/// The template's caption; the title puts the file's name before it.
inline constexpr const char* IDS_DIALOG_CAPTION = "Edit Velmora Dictonary for translation";
inline constexpr const char* IDS_STATUS_NO_FILE = "No file loaded or saved yet";

/// The find bar under the grid.
inline constexpr const char* IDS_FIND_LABEL = "Find:";
inline constexpr const char* IDS_FIND_ENGLISH = "English Text";
inline constexpr const char* IDS_FIND_TRANSLATED = "Translated Text";
inline constexpr const char* IDS_FIND_ALL_COLUMNS = "all columns";
inline constexpr const char* IDS_FIND_MATCH_CASE = "Match &case";
inline constexpr const char* IDS_FIND_WHOLE_CELL = "&Whole cell";
inline constexpr const char* IDS_FIND_PREVIOUS = "&Previous";
inline constexpr const char* IDS_FIND_NEXT = "&Next";
inline constexpr const char* IDS_FIND_CLOSE = "Close";
inline constexpr const char* IDS_FIND_WRAPPED_TO_TOP = "Reached the end, continued from the top";
inline constexpr const char* IDS_FIND_WRAPPED_TO_BOTTOM = "Reached the top, continued from the bottom";
inline constexpr const char* IDS_FIND_NO_MATCH = "No match";

/// The grid's context menu.
inline constexpr const char* IDS_MENU_UNDO = "&Undo\tCtrl+Z";
inline constexpr const char* IDS_MENU_REDO = "&Redo\tCtrl+Shift+Z";
inline constexpr const char* IDS_MENU_CUT = "Cu&t\tCtrl+X";
inline constexpr const char* IDS_MENU_COPY = "&Copy\tCtrl+C";
inline constexpr const char* IDS_MENU_PASTE = "&Paste\tCtrl+V";
inline constexpr const char* IDS_MENU_DELETE_ROWS = "&Delete rows\tDelete";
inline constexpr const char* IDS_MENU_FIND = "&Find...\tCtrl+F";
inline constexpr const char* IDS_MENU_ROWS_LEFT_OUT = "Go to rows &left out";
inline constexpr const char* IDS_UNTRANSLATED_WRAPPED_TO_TOP = "No untranslated row below, continued from the top";
inline constexpr const char* IDS_UNTRANSLATED_WRAPPED_TO_BOTTOM =
    "No untranslated row above, continued from the bottom";
inline constexpr const char* IDS_NO_UNTRANSLATED = "Every row has a translation";

/// Progress of long work (shown after about half a second).
inline constexpr const char* IDS_PROGRESS_TITLE = "glossmith";
inline constexpr const char* IDS_PROGRESS_LOADING = "Loading the dictionary...";
inline constexpr const char* IDS_PROGRESS_SAVING = "Saving the dictionary...";
inline constexpr const char* IDS_PROGRESS_TRANSLATING = "Translating the INI file...";
inline constexpr const char* IDS_PROGRESS_HARVESTING = "Taking the words of the INI file...";
inline constexpr const char* IDS_PROGRESS_SORTING = "Sorting the rows...";
inline constexpr const char* IDS_PROGRESS_ADDING_ROWS = "Reading the rows to add...";
inline constexpr const char* IDS_PROGRESS_SUGGESTING = "Finding suggestions for the keys...";

# Files that keep a translation unit of their own in batched compiles (see TW_UNITY).
set(TW_UNITY_ALONE
  # The local server's HTTP side: quib-cgi links the server library for its request reading,
  # and an object holding these would bring the HTTP library into every start of it.
  server/LocalWebServer.cpp
  server/ScriptPages.cpp
  # Each defines a file-local name that another file of its target defines too, or names its
  # dialog's controls through a using-directive whose names (Align, Width, Height, Swatch,
  # Browse) a neighbour's controls share.
  editor/dialogs_ui/FontStyleDlg.cpp
  editor/dialogs_ui/JavaAppletDlg.cpp
  editor/dialogs_ui/PagePropertiesDlg.cpp
  editor/imagelink/ImagePropertiesModel.cpp # kNotAccessible (SiteLinks.cpp, another text)
  tests/page_view/PageViewEditTest.cpp # kPage
  view/FormControlPaint.cpp # kGrey, kLightGrey, kWhite, Line (TablePaint.cpp)
  view/frames_ui/FramesDesigner.cpp # kWarning (FrameDialogs.cpp)
  view/insert/TableCommands.cpp
  wizards/ui/FormWizard.cpp # EnableItem (SearchWizard.cpp)
)

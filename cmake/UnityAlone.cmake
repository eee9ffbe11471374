# Files that keep a translation unit of their own in batched compiles (see TW_UNITY).
set(TW_UNITY_ALONE
  # The local server's HTTP side: quib-cgi links the server library for its request reading,
  # and an object holding these would bring the HTTP library into every start of it.
  server/LocalWebServer.cpp
  server/ScriptPages.cpp
  # Each defines a file-local name that another file of its target defines too.
  editor/dialogs/FontStyleDlg.cpp
  editor/dialogs/JavaAppletDlg.cpp
  editor/dialogs/PagePropertiesDlg.cpp
  editor/imagelink/ImageProperties.cpp
  tests/page_view/PageViewEditTest.cpp
  view/FormControlPaint.cpp
  view/frames_ui/FramesDesigner.cpp
  view/insert/TableCommands.cpp
  wizards/ui/FormWizard.cpp
)

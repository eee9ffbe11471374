# Files that keep a translation unit of their own in batched compiles (see TW_UNITY).
set(TW_UNITY_ALONE
  # The local server's HTTP side: quib-cgi links the server library for its request reading,
  # and an object holding these would bring the HTTP library into every start of it.
  server/LocalWebServer.cpp
  server/ScriptPages.cpp
  # Each defines a file-local name that another file of its target defines too.
  data/FieldEditing.cpp
  data/FieldValidation.cpp
  data/RecordFields.cpp
  data/TableDesign.cpp
  editor/dialogs/FontStyleDlg.cpp
  editor/dialogs/JavaAppletDlg.cpp
  editor/dialogs/PagePropertiesDlg.cpp
  editor/imagelink/ImageProperties.cpp
  elements/Image.cpp
  elements/TreeBuilder.cpp
  elements/TreeBuilderCursor.cpp
  elements/form/FormFactory.cpp
  server/RequestFraming.cpp
  store/CategoryProperties.cpp
  store/PackageTableDefs.cpp
  store/ProductOptionRecords.cpp
  store/ProductOptions.cpp
  store/StoreDataLists.cpp
  store/StoreTableDefs.cpp
  tagdoc/TagSaver.cpp
  tests/cdx/CdxInPlaceTest.cpp
  tests/editing/FormatCommandsTest.cpp
  tests/editing/FormatPasteRandomTest.cpp
  tests/editor_dialogs_ui/ElementDialogsUiTest.cpp
  tests/localserver/SpeedServerTest.cpp
  tests/page_view/PageViewEditTest.cpp
  tests/publish/PublishFtpTest.cpp
  tests/siteindex/SiteIndexCopyTest.cpp
  tests/siteindex/SiteIndexPackageTest.cpp
  tests/sitepackages/SitePackagesScreenshotTest.cpp
  tests/store_wizard_ui/StoreWizardNewWebUiTest.cpp
  tests/structure_refcount/FrameRefsTest.cpp
  tests/structure_refcount/TableRefsTest.cpp
  tests/styles/ShippedStylesTest.cpp
  view/FormControlPaint.cpp
  view/frames_ui/FramesDesigner.cpp
  view/insert/TableCommands.cpp
  wizards/ui/FormWizard.cpp
)

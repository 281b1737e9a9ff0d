# The pictures of the manual (Vendaro.html names them images/NAME), rendered from the windows at
# build time on the sample estimates, so that they show the program as it is.
set(VENDARO_MANUAL_PICTURES
  estimate-sheet.png estimate-sheet-annotated.png list-page.png month-tab.png
  company.png postal.png date-dialog.png discount.png consumption-tax.png consumption-tax-rounding.png credit.png list-editor.png
  car-tax-table.png insurance-table.png tax-chooser.png find.png copy-pattern.png display-pattern.png
  print-name.png layout-editor.png printer-settings.png print-order.png
  list-print-settings.png print-widths.png period-dialog.png restore-pattern.png
  title-colour-dialog.png password-dialog.png about.png question-japanese.png)
set(VENDARO_MANUAL_PICTURE_DIR ${PROJECT_BINARY_DIR}/manual/images)
list(TRANSFORM VENDARO_MANUAL_PICTURES PREPEND ${VENDARO_MANUAL_PICTURE_DIR}/ OUTPUT_VARIABLE VENDARO_MANUAL_PICTURE_FILES)

#pragma once
// File > Import/Export: the product and department CSV files written and read
// back, the scale variant of the product import and the pharmacy data file.

#include <QString>

// Set while "Import Scale PLU Data" runs.
extern bool scaleImportMode;

void mnuExportProducts_Click();
void mnuExportDepartmentData_Click();
void mnuImportProductData_Click();
void mnuImportScalePLUData_Click();
void mnuImportDepartmentData_Click();
void mnuImportWexaPharmacyData_Click();

// Every product (departments) to export_filename, replacing it only when
// the whole file could be written; False, after a message, when there was
// nothing to export or the export failed.
bool ExportProductData(const QString& export_filename);
bool ExportDepartmentData(const QString& export_filename);

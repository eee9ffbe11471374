#pragma once
// What the products dialog adds to the record editor, without windows: finding the product a
// list row stands for, the category chooser made from the catalogue's paths, and which of the
// two option arrangements the web keeps.

#include <vector>

#include "data/RecordFields.h"
#include "platform/core/CString.h"

// The record number of the first live product whose field ID, trimmed, is `id`; 0 for none (or
// when the table has no field ID).
long FindProductRecord(const CString& productTablePath, const CString& id);

// The field the products dialog offers as the category chooser: the one labelled "category".
bool IsCategoryField(const CRecordField& field);
// Turns it into a drop-down list of the category paths, the category ids as values.
void MakeCategoryChooser(CRecordField& field, const std::vector<CString>& paths, const std::vector<CString>& ids);
// The category id an entry of the chooser stands for: the value of the entry whose text (or,
// failing that, value) is `text`; `text` itself when none is.
CString CategoryValueOf(const CRecordField& field, const CString& text);

// How the web keeps product options: none, st_option with st_optionval, or st_prodopt.
enum class StoreOptionArrangement { kNone, kOptionTables, kProductOptionTable };
StoreOptionArrangement DetectStoreOptions(const CString& webFolder);

// The C entry points of one CAD importer plug-in; BVX_CAD_READER names its row.
#include "plugins/cadreaders/common/CadReader.h"

#include "framework/PluginEntry.h"

BVX_PLUGIN_ENTRY(bvxcadreader::CadReader, bvxcadreader::readerRow(BVX_CAD_READER))

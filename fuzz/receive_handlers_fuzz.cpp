// The receive handlers that store rows, on any packets a register may send,
// against the blank site database (site_handlers.h gives the input's form):
// byte 0 picks the handler and the table a request opens for it. Every
// input's rows are rolled back.

#include "site_handlers.h"

#include <iterator>

namespace {

// clang-format off
const fuzz::HandlerTarget kTargets[] = {
    {1, "FDS", ""},                  {3, "tblPluRetail", ""},       {4, "tblDepartments", ""},
    {10, "FreeKey", ""},             {11, "DirectKey", "PrimaryKey"}, {12, "FuncText", ""},
    {13, "tblLogoText", ""},         {14, "tblPluRetail", ""},      {17, "CondimentTables", ""},
    {21, "PluMenuPreset", ""},       {27, "SRVparameter", ""},      {31, "tblLinkedBarcodes", ""},
    {38, "tblAutoKey", ""},          {39, "tblTcpConfig", ""},      {20, nullptr, ""},
    {42, nullptr, ""},               {44, nullptr, ""},             {45, nullptr, ""},
    {46, nullptr, ""},
};
// clang-format on

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::SiteHandlers site("receive_handlers_fuzz");
    site.run(kTargets, std::size(kTargets), data, size);
    return 0;
}

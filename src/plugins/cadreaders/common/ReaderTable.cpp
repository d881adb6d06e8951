#include "plugins/cadreaders/common/ReaderTable.h"

#include <stdexcept>

namespace bvxcadreader {

const std::vector<ReaderRow>& readerRows()
{
    static const std::vector<ReaderRow> rows = {
        {"ideasreader", L"IDEAS Importer", L"{69CB52A9-74B2-4A44-A0BB-05C3887A85B6}",
         L"arc;*.unv;*.mf1;*.prt;*.pkg,I-DEAS Files", {L".arc", L".unv", L".mf1", L".prt", L".pkg"}, Family::A,
         FirstWord::Rejects},
        {"proereader", L"Pro/ENGINEER Importer", L"{EFA22461-0921-4C73-ABC5-656F735BF517}",
         std::wstring(L"prt*,Pro/ENGINEER Part Files") + L"," + L"asm*,Pro/ENGINEER Assembly Files",
         {L".prt", L".asm"}, Family::A, FirstWord::Requires},
        {"ugreader", L"Unigraphics Importer", L"{8906EB5B-834C-423C-A6E4-474373BC62CC}", L"prt,NX Files",
         {L".prt", L".sab"}, Family::A, FirstWord::Rejects},
        {"parasolidreader", L"Parasolid Importer", L"{6F03E56B-68D7-49EF-92F3-3DDBD9D7E328}",
         L"x_t;*.x_b;*.xmt;*.xmt_txt,Parasolid Files", {L".x_t", L".xmt", L".x_b", L".xmt_txt"}, Family::B,
         FirstWord::None},
        {"inventorreader", L"Inventor Importer", L"{879DA4E6-572A-49EE-A356-0E0C9593AACE}",
         std::wstring(L"ipt,Inventor Part Files") + L"," + L"iam,Inventor Assembly Files", {L".ipt", L".iam"},
         Family::B, FirstWord::None},
        {"u3dreader", L"U3D Importer", L"{D977194D-DCC3-493F-96A8-C12BD770B60E}", L"u3d,Universal 3D Files",
         {L".u3d"}, Family::B, FirstWord::None},
        {"prcreader", L"PRC Importer", L"{CB8AC744-D2B2-46D8-B5E0-BA0E87AF76F1}", L"prc,PRC 3D Reviewer Files",
         {L".prc"}, Family::B, FirstWord::None},
        {"solidedgereader", L"SolidEdge Importer", L"{73BAA257-2BCB-42AB-A3EA-409543A73EB0}",
         L"par;*.asm;*.pwd;*.psm,SolidEdge Files", {L".par", L".asm", L".pwd", L".psm"}, Family::B, FirstWord::None},
        {"catia5reader", L"CATIA V5 Importer", L"{FCB9F9D2-219F-44C5-A456-DA33E915E402}",
         std::wstring(L"CATPart,CATIA V5 Part Files") + L"," + L"CATProduct,CATIA V5 Assembly Files",
         {L".catpart", L".catproduct", L".sab"}, Family::B, FirstWord::None},
        {"solidworksreader", L"SolidWorks Importer", L"{22864D83-A5CF-41E1-ABD4-CDD9449CBC37}",
         std::wstring(L"sldprt,SolidWorks Part Files") + L"," + L"sldasm,SolidWorks Assembly Files",
         {L".sldprt", L".sldasm"}, Family::B, FirstWord::None},
        {"stepigesreader", L"STEP/IGES Importer", L"{98517ACD-4C7D-4F4D-90FA-174DDDA58C99}",
         L"iges;*.igs,IGES Files,stp;*.step,STEP Files", {L".step", L".stp", L".iges", L".igs"}, Family::B,
         FirstWord::None},
        {"catia4reader", L"CATIA V4 Importer", L"{00FB116B-1F12-4C24-99D8-1BE1C69EF86E}",
         L"model;*.dlv;*.exp;*.session,CATIA V4 Files", {L".model", L".dlv", L".exp", L".session"}, Family::B,
         FirstWord::None},
        {"pdf3dreader", L"PDF Importer", L"{4AE027F7-0244-4B84-9A33-7C4B3D631A6E}", L"pdf,PDF Files", {L".pdf"},
         Family::B, FirstWord::None},
        {"cgrreader", L"CGR Importer", L"{9DAE4659-AFF6-43B6-8CD5-4E4C96125887}", L"cgr,CGR Files", {L".cgr"},
         Family::B, FirstWord::None},
        {"caddsreader", L"CADDS Importer", L"{69C1652A-90BE-48EE-9054-69FC5830C730}", L"_pd,CADDS Files", {L"._pd"},
         Family::B, FirstWord::None},
        {"rhinoreader", L"Rhino Importer", L"{8F6D3AD6-ED50-40CF-96AD-2AE93F6E1BA4}", L"3dm,Rhino Files", {L".3dm"},
         Family::B, FirstWord::None},
        {"stlreader", L"STL Importer", L"{A7ABCD79-D282-44AE-BC62-FFBF8D6EE303}", L"stl,STL Files", {L".stl"},
         Family::C, FirstWord::None},
        {"osdreader", L"OSDesigner Importer", L"{F0C01177-36F6-49C2-B05C-28E9B663521B}",
         L"pkg;*.bdl,OneSpace Designer Files",
         {L".pkg", L".sdp", L".sdpc", L".sdw", L".sdwc", L".sda", L".sdac", L".bdl", L".ses", L".sds", L".sdsc"},
         Family::C, FirstWord::None},
        {"vdareader", L"VDA Importer", L"{2351B255-A193-4D6B-97DB-08ABD21DDB4B}", L"vda,VDA Files", {L".vda"},
         Family::C, FirstWord::None},
        {"vrmlreader", L"VRML Importer", L"{B4036C45-F6D8-4C43-A6FF-62A91BC25AF2}", L"wrl;*.vrml,VRML Files",
         {L".wrl", L".vrml"}, Family::C, FirstWord::None},
        {"daereader", L"Collada Importer", L"{7D6AAD2D-0275-4A1E-901E-0BBB02CF7E50}", L"dae,Collada Files", {L".dae"},
         Family::C, FirstWord::None},
        {"threedxmlreader", L"3DXML Importer", L"{54886848-5A81-4586-B952-EB62A6E1F3C6}", L"3dxml,3DXML Files",
         {L".3dxml"}, Family::C, FirstWord::None},
        {"jtreader", L"JT Importer", L"{BB75FA75-6151-41E7-948E-58C60715D9F6}", L"jt,JT File", {L".jt"}, Family::C,
         FirstWord::None, "jtreadbridge"},
        {"plmxmlreader", L"PLMXML Importer", L"{7052BDEE-9B55-40B7-8AB0-2A3A149CB56B}", L"plmxml,PLMXML File",
         {L".plmxml"}, Family::C, FirstWord::None, "plmxmlbridge"},
    };
    return rows;
}

const ReaderRow& readerRow(const std::string& library)
{
    for (const ReaderRow& row : readerRows())
        if (library == row.library)
            return row;
    throw std::out_of_range("no CAD importer named " + library);
}

} // namespace bvxcadreader

#pragma once
// Report files: the report model written as XML, read and written with Qt.
// A file that cannot be read raises BadReportFile (20599) naming the file and
// the line; a missing file raises 53 naming it.
//
// The file, in short (lengths in twips, colours #rrggbb, flags true/false):
//
//   <report format="1" title="Installation Listing">
//     <page paper="Letter" orientation="landscape" left="720" top="720" right="720" bottom="720" printer=""/>
//     (stock="true": a label sheet of that paper, printed on it whatever the printer's paper)
//     <table alias="tblOrderHeader" database="Data" source="tblOrderHeader"
//            server="Quenzar" driver="" logonDatabase="" logonUser=""/>
//     <table alias="Installations" feed="caller"><field name="OrderNum" type="4"/></table>
//     <join type="left" left="tblOrderHeader" right="tblOrderDetail">
//       <on left="OrderNum" right="OrderNum"/></join>
//     <selection>{tblOrderHeader.OrderNum} = 5</selection>
//     <formula name="ReportingDate">""</formula>
//     <group field="{tblOrderHeader.OrderNum}" order="ascending"/>
//     <sort field="{tblOrderDetail.LineNum}" order="descending"/>
//     <section kind="pageHeader" height="600">          (reportHeader, pageHeader,
//       <text x="0" y="0" width="4000" height="300"      groupHeader group="1", details,
//             font="Arial" size="14" bold="true"         groupFooter group="1", pageFooter,
//             align="center">Installations</text>        reportFooter; newPageBefore,
//       <field source="{@Name}" format="" .../>          newPageAfter, suppress,
//       <special field="PageNofM" .../>                  columns, columnPitch)
//       <line .../> <box filled="true" pen="20" .../>
//       <summary source="{t.Amount}" operation="sum" group="1" format="#,##0.00" .../>
//       <barcode source="{t.Serial}" symbology="code128" showText="true" .../>
//       <subreport name="Lines" ...><link main="{a.k}" sub="{b.k}"/><report>...</report></subreport>
//     </section>
//   </report>

#include "platform/report/ReportModel.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtGui/QPageSize>

namespace report {

// Reads a report file.
ReportDefinition readReportFile(const QString& path);
// Reads a report from XML text; `fileName` names it in errors.
ReportDefinition readReportXml(const QByteArray& xml, const QString& fileName);
// Writes a report file whole (a new file renamed over the old one); raises
// 75 naming the file when it cannot be written.
void writeReportFile(const ReportDefinition& report, const QString& path);
QByteArray reportXml(const ReportDefinition& report);

// The paper of a report's page by its name ("Letter", "A4", "Legal", ...);
// an invalid size for a name no paper has.
QPageSize paperNamed(const QString& name);
bool knownPaper(const QString& name);

// The names of the kinds in the file, for designers and messages.
QString sectionKindName(SectionKind kind);
QString itemKindName(ItemKind kind);
QString specialFieldName(SpecialField field);

} // namespace report

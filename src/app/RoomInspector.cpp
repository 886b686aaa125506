/*
 * Shows one room in a dock as an HTML page built from its decoded details: offset, flags, prop
 * rule, perimeter, attributes and, after a check, findings. The free functions each build a piece
 * of text and roomHtml joins them in page order. Neighbours are written as links with their own
 * scheme, and clicking one emits roomChosen with its number, leaving it to the receiver to show
 * that room. A room that cannot be shown gets its reason in the same place.
 */
#include "app/RoomInspector.h"

#include <QCoreApplication>
#include <QTextBrowser>
#include <QUrl>

namespace quarlex {

namespace {

QString u(const std::string& s) { return QString::fromStdString(s); }
QString u(const char* s) { return QString::fromUtf8(s); }
// For text that does not come from this code, such as texture names and messages: a "<" in it
// would otherwise be read as markup.
QString esc(const std::string& s) { return u(s).toHtmlEscaped(); }

QString roomLink(int64_t room) {
    // One arg() call fills both places of %1, the link's target and its text.
    return u("<a href=\"polygone:%1\">%1</a>").arg(static_cast<qlonglong>(room));
}

// A float as the shortest text that reads back to it.
QString floatText(float f) { return QString::number(f, 'g', 9); }

QString attributeTitle(const AttributeDetails& a) {
    QString t =
        RoomInspector::tr("<b>type %1</b> (%2), sous-type %3")
            .arg(a.id.type)
            .arg(QCoreApplication::translate(
                "Psdl", knownAttributeType(a.id.type) ? attributeTypeName(a.id.type) : "inconnu"))
            .arg(a.id.subtype);
    // A negative count means the attribute has none to show.
    if (a.count >= 0) t += RoomInspector::tr(", n = %1").arg(static_cast<qlonglong>(a.count));
    if (a.id.last) t += RoomInspector::tr(", dernier");
    // The word is padded to four hexadecimal digits, so 0x1a reads 001A.
    return t + RoomInspector::tr(" — mot 0x%1 à l'octet %2")
                   .arg(QString::number(a.word, 16).rightJustified(4, QLatin1Char('0')).toUpper())
                   .arg(static_cast<qulonglong>(a.offset));
}

QString bodyWordText(const AttributeDetails& a, const RoomBodyWord& w) {
    QString t = QCoreApplication::translate("RoomDetails", bodyWordName(w.kind)) + u(" ");
    // Vertices are stored from 0 and shown from 1. The sum is made in 32 bits, so a stored 65535
    // shows as 65536 and does not wrap to 0.
    if (w.kind == BodyWord::vertexRef) return t + QString::number(int32_t{w.word} + 1);
    if (w.kind == BodyWord::textureData) {
        // A negative index means no texture, and the raw word is shown in its place. An index
        // without a name lies outside the texture table, which is said after the number.
        if (a.textureIndex < 0) return t + RoomInspector::tr("aucune (%1)").arg(w.word);
        t += RoomInspector::tr("n° %1").arg(static_cast<qlonglong>(a.textureIndex));
        if (a.textureName) return t + RoomInspector::tr(" « %1 »").arg(esc(*a.textureName));
        return t + RoomInspector::tr(" (hors de la table des textures)");
    }
    return t + QString::number(w.word);
}

}  // namespace

QString roomHtml(const RoomDetails& room, const std::vector<std::string>& findings, bool checked) {
    QString h;
    h += RoomInspector::tr("<h3>Polygone %1 <small>sur %2</small></h3>")
             .arg(static_cast<qlonglong>(room.room))
             .arg(static_cast<qlonglong>(room.roomCount));
    h += RoomInspector::tr("<p>À l'octet %1.<br>").arg(static_cast<qulonglong>(room.offset));
    // Flags and prop rule are optional because a file cut short may end before them; absent is
    // told apart from a value of 0.
    if (room.flags) {
        QStringList names;
        for (const std::string& n : roomFlagNames(*room.flags))
            names << QCoreApplication::translate("RoomDetails", n.c_str()).toHtmlEscaped();
        h +=
            RoomInspector::tr("Drapeaux : 0x%1%2<br>")
                .arg(QString::number(*room.flags, 16).rightJustified(2, QLatin1Char('0')).toUpper())
                .arg(names.isEmpty() ? RoomInspector::tr(" (aucun)")
                                     : u(" (") + names.join(u(", ")) + u(")"));
    } else {
        h += RoomInspector::tr("Drapeaux : absents (le fichier s'arrête avant)<br>");
    }
    // Both branches close the paragraph opened with the offset, so a change to one must keep the
    // closing tag in the other.
    if (room.propRule)
        h += RoomInspector::tr("Règle d'objets : %1%2</p>")
                 .arg(*room.propRule)
                 .arg(*room.propRule == 0 ? RoomInspector::tr(" (aucune)") : QString());
    else
        h += RoomInspector::tr("Règle d'objets : absente</p>");

    h += RoomInspector::tr(
             "<p><b>Périmètre</b> (%1 points)</p><table cellspacing=\"0\" cellpadding=\"2\">")
             .arg(room.points.size());
    h += RoomInspector::tr(
        "<tr><th nowrap>Point</th><th nowrap>Sommet</th><th align=\"right\">x</th>"
        "<th align=\"right\" nowrap>hauteur</th><th align=\"right\">y</th>"
        "<th nowrap>Voisin</th></tr>");
    int k = 0;
    for (const RoomPoint& p : room.points) {
        // Points are numbered from 1 in the order of the perimeter.
        h += u("<tr><td>%1</td><td>%2</td>").arg(++k).arg(p.vertexNumber);
        if (p.vertexKnown) {
            for (float f : p.floats) h += u("<td align=\"right\">%1</td>").arg(floatText(f));
        } else {
            // The single cell spans the three coordinate columns, which keeps the neighbour in its
            // own column.
            h += RoomInspector::tr("<td colspan=\"3\">hors de la table des sommets</td>");
        }
        // Neighbour 0 stands for no room, so it gets a dash and no link.
        h += u("<td>%1</td></tr>").arg(p.neighbour == 0 ? u("—") : roomLink(p.neighbour));
    }
    h += u("</table>");

    h += RoomInspector::tr("<p><b>Attributs</b> (%1)</p><ul>").arg(room.attributes.size());
    for (const AttributeDetails& a : room.attributes) {
        h += u("<li>") + attributeTitle(a);
        // An incomplete attribute still lists the body words that were read.
        if (!a.complete) h += RoomInspector::tr(" <i>(incomplet)</i>");
        if (!a.body.empty()) {
            h += u("<br>");
            QStringList words;
            for (const RoomBodyWord& w : a.body) words << bodyWordText(a, w);
            h += words.join(u(" ; "));
        }
        h += u("</li>");
    }
    h += u("</ul>");
    if (room.wordsAfterLast > 0)
        h += RoomInspector::tr("<p>%1 mot(s) après le dernier attribut.</p>")
                 .arg(room.wordsAfterLast);

    // Without a check the whole section is left out, since an empty list would wrongly say that
    // the room has no findings. With checked true, an empty list does mean that.
    if (checked) {
        h += RoomInspector::tr("<p><b>Constats</b> (%1)</p>").arg(findings.size());
        if (findings.empty()) h += RoomInspector::tr("<p>Aucun constat pour ce polygone.</p>");
        h += u("<ul>");
        for (const std::string& f : findings) h += u("<li>") + esc(f) + u("</li>");
        h += u("</ul>");
    }
    return h;
}

RoomInspector::RoomInspector(QWidget* parent) : QDockWidget(RoomInspector::tr("Polygone"), parent) {
    setObjectName(u("inspecteur"));
    text_ = new QTextBrowser(this);
    text_->setObjectName(u("inspecteurTexte"));
    // The browser would otherwise try to load the link as a document and lose the page; with this
    // off it only emits anchorClicked.
    text_->setOpenLinks(false);
    text_->setOpenExternalLinks(false);
    setWidget(text_);
    connect(text_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // For "polygone:12" the scheme is "polygone" and the path "12". Links with another scheme
        // do nothing.
        if (url.scheme() == u("polygone")) emit roomChosen(url.path().toLongLong());
    });
}

void RoomInspector::showRoom(const RoomDetails& room, const std::vector<std::string>& findings,
                             bool checked) {
    setWindowTitle(RoomInspector::tr("Polygone %1").arg(static_cast<qlonglong>(room.room)));
    text_->setHtml(roomHtml(room, findings, checked));
    // The user may have closed the dock, so showing a room opens it again.
    show();
}

void RoomInspector::showRefusal(int64_t room, const std::string& reason) {
    setWindowTitle(RoomInspector::tr("Polygone %1").arg(static_cast<qlonglong>(room)));
    // The refusal replaces the page, so the details of the previous room do not stay under the new
    // title.
    text_->setHtml(u("<p>") + esc(reason) + u("</p>"));
    show();
}

QString RoomInspector::plainText() const { return text_->toPlainText(); }

}  // namespace quarlex

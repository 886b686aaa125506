<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr_FR">
<context>
    <name>Boxes</name>
    <message>
        <source>« %1 » est hors des limites d&apos;un nombre : %2</source>
        <translation>&quot;%1&quot; is out of the range of a number: %2</translation>
    </message>
    <message>
        <source>« %1 » n&apos;est pas un nombre : %2</source>
        <translation>&quot;%1&quot; is not a number: %2</translation>
    </message>
    <message>
        <source>* du sol</source>
        <translation>* Ground</translation>
    </message>
    <message>
        <source>* des Immeubles</source>
        <translation>* Buildings</translation>
    </message>
    <message>
        <source>* Minimum</source>
        <translation>* Minimum</translation>
    </message>
    <message>
        <source>* Maximum</source>
        <translation>* Maximum</translation>
    </message>
    <message>
        <source>Mettre la Texture n°</source>
        <translation>Set Texture No.</translation>
    </message>
    <message>
        <source>Sur le polygone n°</source>
        <translation>On Polygon No.</translation>
    </message>
    <message>
        <source>à Passer</source>
        <translation>To skip</translation>
    </message>
    <message>
        <source>Valeur par ligne</source>
        <translation>Bytes per line</translation>
    </message>
    <message>
        <source>Sous découpage</source>
        <translation>Grouping</translation>
    </message>
    <message>
        <source>« %1 » est trop grand : %2</source>
        <translation>&quot;%1&quot; is too large: %2</translation>
    </message>
    <message>
        <source>Midnight PSDL</source>
        <translation>Midnight PSDL</translation>
    </message>
    <message>
        <source>Sortie 2.VRML</source>
        <translation>2.VRML output</translation>
    </message>
    <message>
        <source>3D Display</source>
        <translation>3D Display</translation>
    </message>
    <message>
        <source>Départ (0,0)</source>
        <translation>Origin (0,0)</translation>
    </message>
    <message>
        <source>Polygone</source>
        <translation>Polygon</translation>
    </message>
    <message>
        <source>Recalculer les limites</source>
        <translation>Recompute bounds</translation>
    </message>
</context>
<context>
    <name>Check</name>
    <message>
        <source>signature « %1 » : vérifié en forme %2, la case « Midnight PSDL » n&apos;est pas cochée</source>
        <translation>signature &quot;%1&quot;: checked in the %2 form, the &quot;Midnight PSDL&quot; box is not ticked</translation>
    </message>
    <message>
        <source>signature « %1 » : vérifié en forme %2, la case « Midnight PSDL » est cochée</source>
        <translation>signature &quot;%1&quot;: checked in the %2 form, the &quot;Midnight PSDL&quot; box is ticked</translation>
    </message>
    <message>
        <source>le fichier s&apos;arrête à l&apos;octet %1 : %2 attendu</source>
        <translation>the file ends at byte %1: %2 expected</translation>
    </message>
    <message>
        <source>le fichier s&apos;arrête à l&apos;octet %1, avant la fin des règles d&apos;objets : %2 attendu</source>
        <translation>the file ends at byte %1, before the end of the prop rules: %2 expected</translation>
    </message>
    <message>
        <source>le fichier s&apos;arrête à l&apos;octet %1, avant la fin des chemins d&apos;objets : %2 attendu</source>
        <translation>the file ends at byte %1, before the end of the prop paths: %2 expected</translation>
    </message>
    <message numerus="yes">
        <source>point %1 : index de vertex %2, le fichier a %3 vertex</source>
        <translation>
            <numerusform>point %1: vertex index %2, the file has %3 vertex</numerusform>
            <numerusform>point %1: vertex index %2, the file has %3 vertices</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>point %1 : voisin %2, le fichier a %3 polygone</source>
        <translation>
            <numerusform>point %1: neighbour %2, the file has %3 polygon</numerusform>
            <numerusform>point %1: neighbour %2, the file has %3 polygons</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>point %1 : voisin %2, le fichier a %3 polygones</source>
        <translation>
            <numerusform>point %1: neighbour %2, the file has %3 polygon</numerusform>
            <numerusform>point %1: neighbour %2, the file has %3 polygons</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>périmètre de %1 vertex distinct, il en faut au moins 3</source>
        <translation>
            <numerusform>perimeter of %1 distinct vertex, it takes at least 3</numerusform>
            <numerusform>perimeter of %1 distinct vertices, it takes at least 3</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>périmètre de %1 vertex distincts, il en faut au moins 3</source>
        <translation>
            <numerusform>perimeter of %1 distinct vertex, it takes at least 3</numerusform>
            <numerusform>perimeter of %1 distinct vertices, it takes at least 3</numerusform>
        </translation>
    </message>
    <message>
        <source>point %1 : le voisin %2 n&apos;a aucun bord vers le polygone %3</source>
        <translation>point %1: neighbour %2 has no edge back to polygon %3</translation>
    </message>
    <message>
        <source>pointe au point %1, %2 : les %3 et %4 repartent du même côté, par un bord sans voisin</source>
        <translation>spike at point %1, %2: %3 and %4 go back on the same side, by an edge without a neighbour</translation>
    </message>
    <message>
        <source>fente au point %1 : bord sans voisin du %2 au %3, le polygone est des deux côtés du bord</source>
        <translation>slit at point %1: edge without a neighbour from %2 to %3, the polygon is on both sides of the edge</translation>
    </message>
    <message>
        <source>mot %1 : attribut de type %2 (valeur %3), de taille inconnue : la suite du polygone n&apos;est pas décodée</source>
        <translation>word %1: attribute of type %2 (value %3), of unknown size: the rest of the polygon is not decoded</translation>
    </message>
    <message>
        <source>mot %1 : attribut de type %2 (%3) sans le mot de son nombre</source>
        <translation>word %1: attribute of type %2 (%3) without the word of its count</translation>
    </message>
    <message numerus="yes">
        <source>mot %1 : attribut de type %2 (%3) de %4 mot, il n&apos;en reste que %5</source>
        <translation>
            <numerusform>word %1: attribute of type %2 (%3) of %4 word, only %5 left</numerusform>
            <numerusform>word %1: attribute of type %2 (%3) of %4 words, only %5 left</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>mot %1 : attribut de type %2 (%3) de %4 mots, il n&apos;en reste que %5</source>
        <translation>
            <numerusform>word %1: attribute of type %2 (%3) of %4 word, only %5 left</numerusform>
            <numerusform>word %1: attribute of type %2 (%3) of %4 words, only %5 left</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 mot après l&apos;attribut marqué dernier, à partir du mot %2 : le jeu ne les lit pas</source>
        <translation>
            <numerusform>%1 word after the attribute marked last, from word %2: the game does not read it</numerusform>
            <numerusform>%1 words after the attribute marked last, from word %2: the game does not read them</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 mots après l&apos;attribut marqué dernier, à partir du mot %2 : le jeu ne les lit pas</source>
        <translation>
            <numerusform>%1 word after the attribute marked last, from word %2: the game does not read it</numerusform>
            <numerusform>%1 words after the attribute marked last, from word %2: the game does not read them</numerusform>
        </translation>
    </message>
    <message>
        <source>aucun mot d&apos;attribut, donc aucun attribut ne porte le bit de fin</source>
        <translation>no attribute word, so no attribute carries the end bit</translation>
    </message>
    <message>
        <source>aucun attribut ne porte le bit de fin (le dernier, de type %1, est au mot %2)</source>
        <translation>no attribute carries the end bit (the last one, of type %1, is at word %2)</translation>
    </message>
    <message>
        <source>mot %1 : attribut de type %2 (%3) de sous-type %4 au lieu de %5</source>
        <translation>word %1: attribute of type %2 (%3) of subtype %4 instead of %5</translation>
    </message>
    <message numerus="yes">
        <source>mot %1 (attribut de type %2 au mot %3) : index de vertex %4, le fichier a %5 vertex</source>
        <translation>
            <numerusform>word %1 (attribute of type %2 at word %3): vertex index %4, the file has %5 vertex</numerusform>
            <numerusform>word %1 (attribute of type %2 at word %3): vertex index %4, the file has %5 vertices</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>mot %1 (attribut de type %2 au mot %3) : index de Vertex2 %4, le fichier a %5 Vertex2</source>
        <translation>
            <numerusform>word %1 (attribute of type %2 at word %3): Vertex2 index %4, the file has %5 Vertex2</numerusform>
            <numerusform>word %1 (attribute of type %2 at word %3): Vertex2 index %4, the file has %5 Vertex2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>mot %1 : passage piéton de %2 vertex au lieu de 4</source>
        <translation>
            <numerusform>word %1: crosswalk of %2 vertex instead of 4</numerusform>
            <numerusform>word %1: crosswalk of %2 vertices instead of 4</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>mot %1 : texture d&apos;index %2, le fichier a %3 nom de texture</source>
        <translation>
            <numerusform>word %1: texture of index %2, the file has %3 texture name</numerusform>
            <numerusform>word %1: texture of index %2, the file has %3 texture names</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>mot %1 : texture d&apos;index %2, le fichier a %3 noms de texture</source>
        <translation>
            <numerusform>word %1: texture of index %2, the file has %3 texture name</numerusform>
            <numerusform>word %1: texture of index %2, the file has %3 texture names</numerusform>
        </translation>
    </message>
    <message>
        <source>mot %1 : texture d&apos;index %2 (sous-type %3) dans un polygone d&apos;un chemin d&apos;objets : le placement des objets lit mal ce mot et le jeu quitte (« Invalid command »)</source>
        <translation>word %1: texture of index %2 (subtype %3) in a polygon of a prop path: the placing of the props misreads this word and the game quits (&quot;Invalid command&quot;)</translation>
    </message>
    <message>
        <source>%1 noms de texture : le jeu d&apos;origine en accepte 511 au plus</source>
        <translation>%1 texture names: the original game takes 511 at most</translation>
    </message>
    <message>
        <source>%1 vertex : les index du périmètre, sur 16 bits, n&apos;en désignent que 65536</source>
        <translation>%1 vertices: the perimeter indices, 16 bits wide, name only 65536</translation>
    </message>
    <message numerus="yes">
        <source>%1 octet après les chemins d&apos;objets, qui ne sont pas des signatures Quarlex</source>
        <translation>
            <numerusform>%1 byte after the prop paths, which is not a Quarlex signature</numerusform>
            <numerusform>%1 bytes after the prop paths, which are not Quarlex signatures</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 octets après les chemins d&apos;objets, qui ne sont pas des signatures Quarlex</source>
        <translation>
            <numerusform>%1 byte after the prop paths, which is not a Quarlex signature</numerusform>
            <numerusform>%1 bytes after the prop paths, which are not Quarlex signatures</numerusform>
        </translation>
    </message>
    <message>
        <source>chemin d&apos;objets %1, entrée %2 : polygone %3, hors de 1 à %4</source>
        <translation>prop path %1, entry %2: polygon %3, outside 1 to %4</translation>
    </message>
    <message numerus="yes">
        <source>%1 vertex hors des bornes enregistrées (de plus de 0,01)</source>
        <translation>
            <numerusform>%1 vertex outside the stored bounds (by more than 0.01)</numerusform>
            <numerusform>%1 vertices outside the stored bounds (by more than 0.01)</numerusform>
        </translation>
    </message>
    <message>
        <source>vertex %1 (%2 ; %3 ; %4)</source>
        <translation>vertex %1 (%2, %3, %4)</translation>
    </message>
    <message>
        <source>vertex %1</source>
        <translation>vertex %1</translation>
    </message>
    <message>
        <source>polygone %1, octet %2 : %3 (%4) : %5</source>
        <translation>polygon %1, byte %2: %3 (%4): %5</translation>
    </message>
    <message>
        <source>fichier, octet %1 : %2 (%3) : %4</source>
        <translation>file, byte %1: %2 (%3): %4</translation>
    </message>
    <message>
        <source>Vérification de « %1 »</source>
        <translation>Check of &quot;%1&quot;</translation>
    </message>
    <message numerus="yes">
        <source>Vérifié en forme %1, signature « %2 », %3 polygone</source>
        <translation>
            <numerusform>Checked in the %1 form, signature &quot;%2&quot;, %3 polygon</numerusform>
            <numerusform>Checked in the %1 form, signature &quot;%2&quot;, %3 polygons</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Vérifié en forme %1, signature « %2 », %3 polygones</source>
        <translation>
            <numerusform>Checked in the %1 form, signature &quot;%2&quot;, %3 polygon</numerusform>
            <numerusform>Checked in the %1 form, signature &quot;%2&quot;, %3 polygons</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>octets non lus, octet %1 : %2 octet de la forme Midnight dont la disposition n&apos;est pas connue</source>
        <translation>
            <numerusform>bytes not read, byte %1: %2 byte of the Midnight form whose layout is not known</numerusform>
            <numerusform>bytes not read, byte %1: %2 bytes of the Midnight form whose layout is not known</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>octets non lus, octet %1 : %2 octets de la forme Midnight dont la disposition n&apos;est pas connue</source>
        <translation>
            <numerusform>bytes not read, byte %1: %2 byte of the Midnight form whose layout is not known</numerusform>
            <numerusform>bytes not read, byte %1: %2 bytes of the Midnight form whose layout is not known</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 : %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>plantage</source>
        <translation>crash</translation>
    </message>
    <message>
        <source>hors ville</source>
        <translation>off the city</translation>
    </message>
    <message>
        <source>erreur</source>
        <translation>error</translation>
    </message>
    <message>
        <source>avertissement</source>
        <translation>warning</translation>
    </message>
    <message>
        <source>,</source>
        <comment>decimal point</comment>
        <translation>.</translation>
    </message>
    <message>
        <source>la signature est celle de l&apos;autre forme que celle choisie : le fichier est vérifié dans la forme de sa signature</source>
        <translation>the signature is that of the other form than the one chosen: the file is checked in the form of its signature</translation>
    </message>
    <message>
        <source>le fichier s&apos;arrête avant la fin des polygones (ce qui précède est vérifié)</source>
        <translation>the file ends before the end of the polygons (what comes before is checked)</translation>
    </message>
    <message>
        <source>un index de vertex du périmètre hors des vertex du fichier</source>
        <translation>a perimeter vertex index outside the file&apos;s vertices</translation>
    </message>
    <message>
        <source>un voisin au-delà du nombre de polygones</source>
        <translation>a neighbour beyond the polygon count</translation>
    </message>
    <message>
        <source>un périmètre de moins de 3 vertex distincts</source>
        <translation>a perimeter of fewer than 3 distinct vertices</translation>
    </message>
    <message>
        <source>un voisin B du polygone A sans bord qui revienne vers A</source>
        <translation>a neighbour B of polygon A without an edge back to A</translation>
    </message>
    <message>
        <source>une pointe : deux bords qui repartent du même côté, dont un sans voisin</source>
        <translation>a spike: two edges going back on the same side, one of them without a neighbour</translation>
    </message>
    <message>
        <source>une fente : un bord sans voisin avec le polygone des deux côtés</source>
        <translation>a slit: an edge without a neighbour with the polygon on both sides</translation>
    </message>
    <message>
        <source>un attribut de type 13 à 15, de taille inconnue (la suite du polygone n&apos;est pas décodée)</source>
        <translation>an attribute of type 13 to 15, of unknown size (the rest of the polygon is not decoded)</translation>
    </message>
    <message>
        <source>un attribut qui dépasse le nombre de mots d&apos;attribut</source>
        <translation>an attribute that overruns the attribute word count</translation>
    </message>
    <message>
        <source>des mots après l&apos;attribut marqué dernier, que le jeu ne lit pas</source>
        <translation>words after the attribute marked last, which the game does not read</translation>
    </message>
    <message>
        <source>aucun attribut ne porte le bit de fin</source>
        <translation>no attribute carries the end bit</translation>
    </message>
    <message>
        <source>un attribut de type 3 ou 7 de sous-type autre que 4, ou de type 11 autre que 6</source>
        <translation>an attribute of type 3 or 7 with a subtype other than 4, or of type 11 other than 6</translation>
    </message>
    <message>
        <source>un passage piéton (type 4) qui n&apos;a pas 4 vertex</source>
        <translation>a crosswalk (type 4) that does not have 4 vertices</translation>
    </message>
    <message>
        <source>un attribut désigne un vertex hors des vertex du fichier</source>
        <translation>an attribute names a vertex outside the file&apos;s vertices</translation>
    </message>
    <message>
        <source>un attribut désigne une hauteur hors des Vertex2 du fichier</source>
        <translation>an attribute names a height outside the file&apos;s Vertex2</translation>
    </message>
    <message>
        <source>une référence de texture au-delà des noms de texture</source>
        <translation>a texture reference beyond the texture names</translation>
    </message>
    <message>
        <source>plus de 511 noms de texture : le jeu d&apos;origine quitte</source>
        <translation>more than 511 texture names: the original game quits</translation>
    </message>
    <message>
        <source>plus de 65536 vertex : les index du périmètre n&apos;ont que 16 bits</source>
        <translation>more than 65536 vertices: the perimeter indices have only 16 bits</translation>
    </message>
    <message>
        <source>le fichier s&apos;arrête avant la fin des chemins d&apos;objets</source>
        <translation>the file ends before the end of the prop paths</translation>
    </message>
    <message>
        <source>des octets après les chemins d&apos;objets, autres que les signatures Quarlex</source>
        <translation>bytes after the prop paths, other than the Quarlex signatures</translation>
    </message>
    <message>
        <source>un chemin d&apos;objets désigne un polygone hors de 1 au nombre de polygones</source>
        <translation>a prop path names a polygon outside 1 to the polygon count</translation>
    </message>
    <message>
        <source>une référence de texture de sous-type non nul dans un polygone d&apos;un chemin d&apos;objets : le jeu quitte (« Invalid command »)</source>
        <translation>a texture reference of non-zero subtype in a polygon of a prop path: the game quits (&quot;Invalid command&quot;)</translation>
    </message>
    <message>
        <source>des vertex hors des bornes enregistrées de plus de 0,01</source>
        <translation>vertices outside the stored bounds by more than 0.01</translation>
    </message>
    <message>
        <source>Vérification : aucun problème.</source>
        <translation>Check: no problems.</translation>
    </message>
    <message numerus="yes">
        <source>Vérification : %1 problème.</source>
        <translation>
            <numerusform>Check: %1 problem.</numerusform>
            <numerusform>Check: %1 problems.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Vérification : %1 problèmes.</source>
        <translation>
            <numerusform>Check: %1 problem.</numerusform>
            <numerusform>Check: %1 problems.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Vérification : %1 problème, qui fait quitter le jeu.</source>
        <translation>
            <numerusform>Check: %1 problem, which quits the game.</numerusform>
            <numerusform>Check: %1 problems, all of which quit the game.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Vérification : %1 problèmes, qui font tous quitter le jeu.</source>
        <translation>
            <numerusform>Check: %1 problem, which quits the game.</numerusform>
            <numerusform>Check: %1 problems, all of which quit the game.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Vérification : %1 problèmes, dont %2 qui fait quitter le jeu.</source>
        <translation>
            <numerusform>Check: %1 problems, %2 of which quits the game.</numerusform>
            <numerusform>Check: %1 problems, %2 of which quit the game.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Vérification : %1 problèmes, dont %2 qui font quitter le jeu.</source>
        <translation>
            <numerusform>Check: %1 problems, %2 of which quits the game.</numerusform>
            <numerusform>Check: %1 problems, %2 of which quit the game.</numerusform>
        </translation>
    </message>
    <message>
        <source>point %1 : bord sans voisin du %2 au %3, que le polygone %4 a aussi, à l&apos;envers : une voiture sort de la ville par la jointure</source>
        <translation>point %1: edge without a neighbour from %2 to %3, which polygon %4 has too, reversed: a car leaves the city through the seam</translation>
    </message>
    <message>
        <source>un bord sans voisin qu&apos;un autre polygone a aussi, à l&apos;envers : une voiture sort de la ville par la jointure</source>
        <translation>an edge without a neighbour that another polygon has too, reversed: a car leaves the city through the seam</translation>
    </message>
</context>
<context>
    <name>Cli</name>
    <message>
        <source>--lang attend fr ou en</source>
        <translation>--lang expects fr or en</translation>
    </message>
    <message>
        <source>--lang attend fr ou en : %1</source>
        <translation>--lang expects fr or en: %1</translation>
    </message>
    <message>
        <source>--size attend LARGEURxHAUTEUR en pixels (de 1 à 20000), par exemple 800x600 : %1</source>
        <translation>--size expects WIDTHxHEIGHT in pixels (1 to 20000), for example 800x600: %1</translation>
    </message>
    <message>
        <source>--seed attend un nombre entier positif : %1</source>
        <translation>--seed expects a positive whole number: %1</translation>
    </message>
    <message>
        <source>Impossible de produire l&apos;image PNG « %1 ».</source>
        <translation>Cannot make the PNG picture &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>%1 : rien n&apos;a été écrit, ni l&apos;image « %2 » ni les autres fichiers.</source>
        <translation>%1: nothing was written, neither the picture &quot;%2&quot; nor the other files.</translation>
    </message>
    <message>
        <source>
Image %1 générée.</source>
        <translation>
Picture %1 generated.</translation>
    </message>
    <message>
        <source>entrée standard</source>
        <translation>standard input</translation>
    </message>
    <message>
        <source>fromjson écrit un fichier PSDL : --output - n&apos;est pas possible</source>
        <translation>fromjson writes a PSDL file: --output - is not possible</translation>
    </message>
    <message>
        <source>fromjson - (entrée standard) attend --output FICHIER</source>
        <translation>fromjson - (standard input) expects --output FILE</translation>
    </message>
    <message>
        <source>« &amp;Dessiner » : rapport NOM$.txt (gardé avec --keep-report), contours NOM_.txt, NOM2.wrl avec --vrml</source>
        <translation>&quot;&amp;Draw&quot;: report NAME$.txt (kept with --keep-report), outlines NAME_.txt, NAME2.wrl with --vrml</translation>
    </message>
    <message>
        <source>lire la forme Midnight</source>
        <translation>read the Midnight form</translation>
    </message>
    <message>
        <source>écrire aussi NOM2.wrl (« Sortie 2.VRML »)</source>
        <translation>also write NAME2.wrl (&quot;2.VRML output&quot;)</translation>
    </message>
    <message>
        <source>garder NOM$.txt et NOM_.txt (comme « $ » dans « * du sol »)</source>
        <translation>keep NAME$.txt and NAME_.txt (as &quot;$&quot; in &quot;* Ground&quot;)</translation>
    </message>
    <message>
        <source>IMAGE</source>
        <translation>IMAGE</translation>
    </message>
    <message>
        <source>écrire le dessin de la carte dans IMAGE (PNG)</source>
        <translation>write the map&apos;s drawing to IMAGE (PNG)</translation>
    </message>
    <message>
        <source>LxH</source>
        <translation>WxH</translation>
    </message>
    <message>
        <source>taille de l&apos;image en pixels (449x417 par défaut)</source>
        <translation>size of the picture in pixels (449x417 by default)</translation>
    </message>
    <message>
        <source>vue 3D (« 3D Display »)</source>
        <translation>3D view (&quot;3D Display&quot;)</translation>
    </message>
    <message>
        <source>lignes d&apos;origine (« Départ (0,0) »)</source>
        <translation>origin lines (&quot;Origin (0,0)&quot;)</translation>
    </message>
    <message>
        <source>TEXTE</source>
        <translation>TEXT</translation>
    </message>
    <message>
        <source>l&apos;image montre ces polygones (comme « Voir Polygone(s) »)</source>
        <translation>the picture shows these polygons (as &quot;Show Polygon(s)&quot;)</translation>
    </message>
    <message>
        <source>« Vé&amp;rifier » : ce qui cassera dans le jeu, dans NOM-verif.txt et sur la sortie standard (sortie 1 s&apos;il y a plus que des avertissements, 3 si elle n&apos;a pas pu aller à son terme)</source>
        <translation>&quot;&amp;Check&quot;: what will break in the game, in NAME-verif.txt and on the standard output (exit 1 if there is more than warnings, 3 if it could not run to its end)</translation>
    </message>
    <message>
        <source>la forme Midnight attendue (le fichier est lu dans celle de sa signature)</source>
        <translation>the Midnight form expected (the file is read in the form of its signature)</translation>
    </message>
    <message>
        <source>les constats en JSON</source>
        <translation>the findings as JSON</translation>
    </message>
    <message>
        <source>« Sortie en &amp;VRML » : NOM.wrl</source>
        <translation>&quot;Export &amp;VRML&quot;: NAME.wrl</translation>
    </message>
    <message>
        <source>« &amp;Exécuter » : NOM2.psdl</source>
        <translation>&quot;&amp;Update&quot;: NAME2.psdl</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>hauteur du sol (« * du sol »)</source>
        <translation>ground height (&quot;* Ground&quot;)</translation>
    </message>
    <message>
        <source>hauteur des immeubles (« * des Immeubles »)</source>
        <translation>building height (&quot;* Buildings&quot;)</translation>
    </message>
    <message>
        <source>minimum du générateur de terrain</source>
        <translation>minimum of the terrain generator</translation>
    </message>
    <message>
        <source>numéro de texture (« Mettre la Texture n° »)</source>
        <translation>texture number (&quot;Set Texture No.&quot;)</translation>
    </message>
    <message>
        <source>sur le polygone n°</source>
        <translation>on polygon number</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>graine fixe du générateur, pour refaire un tirage</source>
        <translation>fixed seed of the generator, to draw the same terrain again</translation>
    </message>
    <message>
        <source>« &amp;Vers Midtown » : NOM2.bin</source>
        <translation>&quot;&amp;To Midtown&quot;: NAME2.bin</translation>
    </message>
    <message>
        <source>« Vers &amp;JSON » : NOM.json, la forme JSON sans perte de tout fichier</source>
        <translation>&quot;To &amp;JSON&quot;: NAME.json, the lossless JSON form of any file</translation>
    </message>
    <message>
        <source>FICHIER</source>
        <translation>FILE</translation>
    </message>
    <message>
        <source>écrire dans FICHIER, ou sur la sortie standard avec -</source>
        <translation>write to FILE, or to the standard output with -</translation>
    </message>
    <message>
        <source>« &amp;Depuis JSON » : NOM.psdl, le fichier que décrit le JSON (FICHIER - : l&apos;entrée standard), puis le résumé de sa vérification</source>
        <translation>&quot;&amp;From JSON&quot;: NAME.psdl, the file the JSON describes (FILE -: the standard input), then the summary of its check</translation>
    </message>
    <message>
        <source>écrire dans FICHIER (obligatoire avec l&apos;entrée standard)</source>
        <translation>write to FILE (required with the standard input)</translation>
    </message>
    <message>
        <source>remplacer un FICHIER qui existe déjà</source>
        <translation>replace a FILE that already exists</translation>
    </message>
    <message>
        <source>« E&amp;xe --&gt; Hexa-Ascii » : NOM.asc</source>
        <translation>&quot;He&amp;x dump&quot;: NAME.asc</translation>
    </message>
    <message>
        <source>octets d&apos;en-tête à passer (0 par défaut)</source>
        <translation>header bytes to skip (0 by default)</translation>
    </message>
    <message>
        <source>octets par ligne (32 par défaut)</source>
        <translation>bytes per line (32 by default)</translation>
    </message>
    <message>
        <source>octets par groupe (0 : pas de groupes)</source>
        <translation>bytes per group (0: no groups)</translation>
    </message>
    <message>
        <source>colonne ASCII</source>
        <translation>ASCII column</translation>
    </message>
    <message>
        <source>colonne ASCII au-dessus des chiffres</source>
        <translation>ASCII column above the digits</translation>
    </message>
    <message>
        <source>adresses en début de ligne</source>
        <translation>addresses at the start of each line</translation>
    </message>
    <message>
        <source>« &amp;Hexa-Ascii --&gt; Exe » : NOM.bin</source>
        <translation>&quot;Hex dump to &amp;binary&quot;: NAME.bin</translation>
    </message>
    <message>
        <source>pas de ligne de progression sur la sortie d&apos;erreur</source>
        <translation>no progress line on the standard error</translation>
    </message>
    <message>
        <source>les options de la commande</source>
        <translation>the command&apos;s options</translation>
    </message>
    <message>
        <source>Quarlex %1 - fichiers PSDL de Midtown Madness 2 et Midnight

Usage : quarlex-cli COMMANDE [OPTIONS] FICHIER
Les fichiers produits sont écrits à côté de FICHIER (NOM : son nom avant le premier point).

Commandes :
</source>
        <translation>Quarlex %1 - PSDL files of Midtown Madness 2 and Midnight

Usage: quarlex-cli COMMAND [OPTIONS] FILE
The files made are written beside FILE (NAME: its name before the first dot).

Commands:
</translation>
    </message>
    <message>
        <source>
  Toute commande accepte aussi :
</source>
        <translation>
  Every command also takes:
</translation>
    </message>
    <message>
        <source>Usage : quarlex-cli %1 [OPTIONS] FICHIER
</source>
        <translation>Usage: quarlex-cli %1 [OPTIONS] FILE
</translation>
    </message>
    <message>
        <source>
Options :
</source>
        <translation>
Options:
</translation>
    </message>
    <message>
        <source>option inconnue pour %1 : --%2</source>
        <translation>unknown option for %1: --%2</translation>
    </message>
    <message>
        <source>--%1 ne prend pas de valeur</source>
        <translation>--%1 takes no value</translation>
    </message>
    <message>
        <source>--%1 attend une valeur %2</source>
        <translation>--%1 expects a value %2</translation>
    </message>
    <message>
        <source>%1 attend un seul FICHIER</source>
        <translation>%1 expects a single FILE</translation>
    </message>
    <message>
        <source>La commande a abouti et les fichiers sont écrits, mais le texte de sortie n&apos;a pas pu être écrit en entier sur la sortie standard.
</source>
        <translation>The command succeeded and the files are written, but its output text could not be written whole to the standard output.
</translation>
    </message>
    <message>
        <source>Impossible d&apos;écrire le texte d&apos;état sur la sortie standard.
</source>
        <translation>Cannot write the status text to the standard output.
</translation>
    </message>
    <message>
        <source>commande inconnue : %1 (voir quarlex-cli --help)</source>
        <translation>unknown command: %1 (see quarlex-cli --help)</translation>
    </message>
    <message>
        <source>Mémoire insuffisante : la commande a été abandonnée, aucun fichier n&apos;a été modifié.
</source>
        <translation>Out of memory: the command was given up, no file was changed.
</translation>
    </message>
    <message>
        <source>Erreur inattendue : %1
</source>
        <translation>Unexpected error: %1
</translation>
    </message>
    <message>
        <source>%1 : en cours</source>
        <translation>%1: working</translation>
    </message>
    <message>
        <source>%1 : %2 %</source>
        <translation>%1: %2%</translation>
    </message>
    <message>
        <source>quarlex-cli : %1
</source>
        <translation>quarlex-cli: %1
</translation>
    </message>
    <message>
        <source>%1 : %2
</source>
        <translation>%1: %2
</translation>
    </message>
    <message>
        <source>--size, --polygons, --3d, --origin et --fit vont avec --png</source>
        <translation>--size, --polygons, --3d, --origin and --fit go with --png</translation>
    </message>
    <message>
        <source>l&apos;image ajustée à la carte, une échelle sur les deux axes (comme la fenêtre)</source>
        <translation>the picture fitted to the map, one scale on both axes (as the window does)</translation>
    </message>
    <message>
        <source>largeur du générateur de terrain (« * Maximum ») : les hauteurs tirées au hasard vont de --min à --min + --max</source>
        <translation>width of the terrain generator (&quot;* Maximum&quot;): the random heights go from --min to --min + --max</translation>
    </message>
    <message>
        <source>convertissez-le d&apos;abord avec « Vers Midtown »</source>
        <translation>convert it first with &quot;To Midtown&quot;</translation>
    </message>
    <message>
        <source>convertissez-le d&apos;abord avec quarlex-cli to-midtown</source>
        <translation>convert it first with quarlex-cli to-midtown</translation>
    </message>
    <message>
        <source>décochez « %1 »</source>
        <translation>untick &quot;%1&quot;</translation>
    </message>
    <message>
        <source>retirez %1</source>
        <translation>remove %1</translation>
    </message>
    <message>
        <source>cochez « %1 »</source>
        <translation>tick &quot;%1&quot;</translation>
    </message>
    <message>
        <source>ajoutez %1</source>
        <translation>add %1</translation>
    </message>
    <message>
        <source>« %1 » est vide</source>
        <translation>&quot;%1&quot; is empty</translation>
    </message>
    <message>
        <source>%1 manque</source>
        <translation>%1 is missing</translation>
    </message>
    <message>
        <source>« %1 »</source>
        <translation>&quot;%1&quot;</translation>
    </message>
    <message>
        <source>--only attend bounds, no-last ou neighbours, séparés par des virgules : %1</source>
        <translation>--only expects bounds, no-last or neighbours, separated by commas: %1</translation>
    </message>
    <message>
        <source>recalculer les bornes d&apos;après les vertex (« Recalculer les limites »)</source>
        <translation>recompute the bounds from the vertices (&quot;Recompute bounds&quot;)</translation>
    </message>
    <message>
        <source>« &amp;Réparer » : NOM-repare.psdl, ce qui se répare sans deviner (bornes, bit de fin, voisins), et NOM-repare.txt, la liste des changements</source>
        <translation>&quot;&amp;Repair&quot;: NAME-repare.psdl, what can be mended without a guess (bounds, end bit, neighbours), and NAME-repare.txt, the list of the changes</translation>
    </message>
    <message>
        <source>n&apos;écrire que la liste des changements</source>
        <translation>write only the list of the changes</translation>
    </message>
    <message>
        <source>LISTE</source>
        <translation>LIST</translation>
    </message>
    <message>
        <source>les réparations, parmi bounds, no-last, neighbours (toutes par défaut)</source>
        <translation>the mends, among bounds, no-last, neighbours (all by default)</translation>
    </message>
    <message>
        <source>garder la fin du fichier Midnight telle quelle (sans bornes ni chemins Midtown)</source>
        <translation>keep the end of the Midnight file as it is (no Midtown bounds or paths)</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>la langue des textes : fr ou en (sinon celle du système)</source>
        <translation>the language of the texts: fr or en (else the system&apos;s)</translation>
    </message>
    <message>
        <source>
  --help       cette aide
  --version    la version

Codes de sortie : 0 réussite ; 1 erreur (aucun fichier n&apos;est laissé à moitié écrit : une sortie
que la commande n&apos;a pas menée à bien reste telle qu&apos;elle était) ; 2 mauvais usage.
check : 0 rien de plus grave qu&apos;un avertissement ; 1 un constat plus grave ; 2 mauvais usage ;
3 la vérification n&apos;a pas pu aller à son terme (fichier absent, illisible ou pas un fichier PSDL,
sortie impossible à écrire). repair : 0 quand il a écrit ou n&apos;avait rien à réparer.

Constats de check (code, niveau, ce qu&apos;il signale) :
</source>
        <translation>
  --help       this help
  --version    the version

Exit codes: 0 success; 1 error (no file is left half-written: an output the command
did not complete stays as it was); 2 wrong usage.
check: 0 nothing worse than a warning; 1 a worse finding; 2 wrong usage;
3 the check could not run to its end (file missing, unreadable or not a PSDL file,
output that cannot be written). repair: 0 when it wrote or had nothing to mend.

Findings of check (code, level, what it reports):
</translation>
    </message>
    <message>
        <source>Ce programme ne dessine pas d&apos;image PNG.</source>
        <translation>This program draws no PNG picture.</translation>
    </message>
    <message>
        <source>Impossible de dessiner l&apos;image PNG : le programme %1 n&apos;a pas pu être lancé (%2).</source>
        <translation>Cannot draw the PNG picture: the program %1 could not be started (%2).</translation>
    </message>
</context>
<context>
    <name>Commands</name>
    <message>
        <source>« %1 » existe déjà : il n&apos;est remplacé qu&apos;à la demande (--force), rien n&apos;a été écrit.</source>
        <translation>&quot;%1&quot; already exists: it is replaced only when asked (--force), nothing was written.</translation>
    </message>
    <message>
        <source>Fichier %1 généré. %2</source>
        <translation>File %1 generated. %2</translation>
    </message>
    <message>
        <source>Dessin généré.</source>
        <translation>Drawing generated.</translation>
    </message>
    <message>
        <source>Fichier %1 généré.</source>
        <translation>File %1 generated.</translation>
    </message>
    <message>
        <source>VRML généré.</source>
        <translation>VRML generated.</translation>
    </message>
    <message>
        <source>PSDL Midtown Madness 2 modifié.</source>
        <translation>Midtown Madness 2 PSDL updated.</translation>
    </message>
    <message>
        <source>Deux sorties de la commande sont le même fichier (« %1 » et « %2 ») : commande refusée, rien n&apos;a été écrit.</source>
        <translation>Two outputs of the command are the same file (&quot;%1&quot; and &quot;%2&quot;): command refused, nothing was written.</translation>
    </message>
    <message>
        <source>PSDL Midtown Madness 2 Converti.</source>
        <translation>Midtown Madness 2 PSDL converted.</translation>
    </message>
    <message>
        <source>sur %1</source>
        <translation>of %1</translation>
    </message>
    <message>
        <source>Commande annulée.</source>
        <translation>Command cancelled.</translation>
    </message>
    <message>
        <source>« %1 » est vide : le générateur de terrain demande un minimum et un maximum.</source>
        <translation>&quot;%1&quot; is empty: the terrain generator needs a minimum and a maximum.</translation>
    </message>
    <message>
        <source>« %1 » est vide : l&apos;affectation demande une texture et un polygone.</source>
        <translation>&quot;%1&quot; is empty: the assignment needs a texture and a polygon.</translation>
    </message>
    <message>
        <source>Aucune modification demandée.</source>
        <translation>No change asked for.</translation>
    </message>
    <message>
        <source>Rien à réparer.</source>
        <translation>Nothing to repair.</translation>
    </message>
    <message numerus="yes">
        <source>Essai de réparation : %1 modification (seule la liste est écrite). %2</source>
        <translation>
            <numerusform>Repair trial: %1 change (only the list is written). %2</numerusform>
            <numerusform>Repair trial: %1 changes (only the list is written). %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Essai de réparation : %1 modifications (seule la liste est écrite). %2</source>
        <translation>
            <numerusform>Repair trial: %1 change (only the list is written). %2</numerusform>
            <numerusform>Repair trial: %1 changes (only the list is written). %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Réparation : %1 modification. %2</source>
        <translation>
            <numerusform>Repair: %1 change. %2</numerusform>
            <numerusform>Repair: %1 changes. %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Réparation : %1 modifications. %2</source>
        <translation>
            <numerusform>Repair: %1 change. %2</numerusform>
            <numerusform>Repair: %1 changes. %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 octet propre à Midnight retiré ; chemins d&apos;objets : 0.
%2</source>
        <translation>
            <numerusform>%1 byte of the Midnight form removed; prop paths: 0.
%2</numerusform>
            <numerusform>%1 bytes of the Midnight form removed; prop paths: 0.
%2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 octets propres à Midnight retirés ; chemins d&apos;objets : 0.
%2</source>
        <translation>
            <numerusform>%1 byte of the Midnight form removed; prop paths: 0.
%2</numerusform>
            <numerusform>%1 bytes of the Midnight form removed; prop paths: 0.
%2</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Edit</name>
    <message>
        <source>aucun mot d&apos;attribut</source>
        <translation>no attribute word</translation>
    </message>
    <message>
        <source>premier mot d&apos;attribut : %1</source>
        <translation>first attribute word: %1</translation>
    </message>
    <message>
        <source>premier mot d&apos;attribut : %1, sans mot de données après lui</source>
        <translation>first attribute word: %1, with no data word after it</translation>
    </message>
    <message numerus="yes">
        <source>« %1 » : la texture %2 n&apos;existe pas, le fichier compte %3 texture (0 : sans texture).</source>
        <translation>
            <numerusform>&quot;%1&quot;: texture %2 does not exist, the file has %3 texture (0: no texture).</numerusform>
            <numerusform>&quot;%1&quot;: texture %2 does not exist, the file has %3 textures (0: no texture).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>« %1 » : la texture %2 n&apos;existe pas, le fichier compte %3 textures (0 : sans texture).</source>
        <translation>
            <numerusform>&quot;%1&quot;: texture %2 does not exist, the file has %3 texture (0: no texture).</numerusform>
            <numerusform>&quot;%1&quot;: texture %2 does not exist, the file has %3 textures (0: no texture).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>« %1 » : le polygone %2 n&apos;existe pas, le fichier compte %3 polygone.</source>
        <translation>
            <numerusform>&quot;%1&quot;: polygon %2 does not exist, the file has %3 polygon.</numerusform>
            <numerusform>&quot;%1&quot;: polygon %2 does not exist, the file has %3 polygons.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>« %1 » : le polygone %2 n&apos;existe pas, le fichier compte %3 polygones.</source>
        <translation>
            <numerusform>&quot;%1&quot;: polygon %2 does not exist, the file has %3 polygon.</numerusform>
            <numerusform>&quot;%1&quot;: polygon %2 does not exist, the file has %3 polygons.</numerusform>
        </translation>
    </message>
    <message>
        <source>« %1 » : le polygone %2 ne commence pas par une référence de texture (%3), sa texture ne peut pas être changée.</source>
        <translation>&quot;%1&quot;: polygon %2 does not start with a texture reference (%3), its texture cannot be changed.</translation>
    </message>
    <message>
        <source>Le générateur de terrain donnerait des hauteurs hors des limites d&apos;un nombre : « %1 » %2, « %3 » %4</source>
        <translation>The terrain generator would give heights out of the range of a number: &quot;%1&quot; %2, &quot;%3&quot; %4</translation>
    </message>
    <message>
        <source>« %1 » n&apos;est pas un numéro de texture (de -32768 à 32767) : %2</source>
        <translation>&quot;%1&quot; is not a texture number (-32768 to 32767): %2</translation>
    </message>
</context>
<context>
    <name>FileError</name>
    <message>
        <source>fichier ou dossier introuvable</source>
        <translation>no such file or folder</translation>
    </message>
    <message>
        <source>accès refusé</source>
        <translation>access denied</translation>
    </message>
    <message>
        <source>c&apos;est un dossier</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>un élément du chemin n&apos;est pas un dossier</source>
        <translation>a part of the path is not a folder</translation>
    </message>
    <message>
        <source>disque plein</source>
        <translation>disk full</translation>
    </message>
    <message>
        <source>fichier trop grand</source>
        <translation>file too large</translation>
    </message>
    <message>
        <source>quota disque dépassé</source>
        <translation>disk quota exceeded</translation>
    </message>
    <message>
        <source>support en lecture seule</source>
        <translation>read-only medium</translation>
    </message>
    <message>
        <source>nom trop long</source>
        <translation>name too long</translation>
    </message>
    <message>
        <source>le fichier existe déjà</source>
        <translation>the file already exists</translation>
    </message>
    <message>
        <source>erreur d&apos;entrée-sortie</source>
        <translation>input/output error</translation>
    </message>
    <message>
        <source>trop de fichiers ouverts</source>
        <translation>too many open files</translation>
    </message>
    <message>
        <source>dossiers sur des supports différents</source>
        <translation>folders on different media</translation>
    </message>
    <message>
        <source>dossier non vide</source>
        <translation>folder not empty</translation>
    </message>
    <message>
        <source>ressource occupée</source>
        <translation>resource busy</translation>
    </message>
    <message>
        <source>un tube ou un flux ne se relit pas</source>
        <translation>a pipe or a stream cannot be read again</translation>
    </message>
    <message>
        <source>Impossible de créer « %1 » : %2</source>
        <translation>Cannot create &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Impossible de lire « %1 » : %2</source>
        <translation>Cannot read &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Impossible d&apos;ouvrir « %1 » : %2</source>
        <translation>Cannot open &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Impossible de relire « %1 » : %2</source>
        <translation>Cannot read &quot;%1&quot; again: %2</translation>
    </message>
    <message>
        <source>Impossible de remplacer « %1 » : %2</source>
        <translation>Cannot replace &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Impossible de supprimer « %1 » : %2</source>
        <translation>Cannot delete &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Impossible d&apos;écrire « %1 » : %2</source>
        <translation>Cannot write &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>« %1 » n&apos;est pas un fichier ordinaire</source>
        <translation>&quot;%1&quot; is not a regular file</translation>
    </message>
    <message>
        <source>Impossible de remplacer « %1 » : fichier protégé en écriture</source>
        <translation>Cannot replace &quot;%1&quot;: write-protected file</translation>
    </message>
    <message>
        <source>Le fichier de sortie « %1 » est le fichier d&apos;entrée lui-même : commande refusée, rien n&apos;a été écrit.</source>
        <translation>The output file &quot;%1&quot; is the input file itself: command refused, nothing was written.</translation>
    </message>
    <message>
        <source>Impossible de relire « %1 » : cette source ne se relit pas</source>
        <translation>Cannot read &quot;%1&quot; again: this source cannot be read again</translation>
    </message>
    <message>
        <source>Impossible de lire « %1 » : ce n&apos;est pas un fichier ordinaire</source>
        <translation>Cannot read &quot;%1&quot;: it is not a regular file</translation>
    </message>
    <message>
        <source>Le fichier « %1 » a changé pendant sa lecture</source>
        <translation>The file &quot;%1&quot; changed while it was read</translation>
    </message>
    <message>
        <source>Impossible de relire « %1 » : le fichier a raccourci pendant la lecture</source>
        <translation>Cannot read &quot;%1&quot; again: the file became shorter while it was read</translation>
    </message>
    <message>
        <source>Lecture de « %1 » impossible.</source>
        <translation>Cannot read &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>« %1 » a raccourci pendant la lecture : octet %2 attendu.</source>
        <translation>&quot;%1&quot; became shorter while it was read: byte %2 expected.</translation>
    </message>
    <message>
        <source>« %1 » a changé pendant la vérification</source>
        <translation>&quot;%1&quot; changed during the check</translation>
    </message>
    <message>
        <source>Le fichier « %1 » a changé pendant sa lecture.</source>
        <translation>The file &quot;%1&quot; changed while it was read.</translation>
    </message>
</context>
<context>
    <name>Hex</name>
    <message>
        <source>Nombre hexadécimal trop long (plus de 16 chiffres) : %1</source>
        <translation>Hexadecimal number too long (more than 16 digits): %1</translation>
    </message>
    <message>
        <source>« %1 » n&apos;est pas un nombre hexadécimal (chiffres 0 à 9 et A à F en majuscules).</source>
        <translation>&quot;%1&quot; is not a hexadecimal number (digits 0 to 9 and upper-case A to F).</translation>
    </message>
    <message>
        <source>Texte hexadécimal « %1 » refusé, ligne %2, colonne %3 : caractère « %4 » (octet %5) non accepté (seuls les chiffres 0 à 9 et A à F en majuscules, l&apos;espace et « * » le sont). Rien n&apos;a été écrit.</source>
        <translation>Hex text &quot;%1&quot; refused, line %2, column %3: character &quot;%4&quot; (byte %5) not accepted (only the digits 0 to 9 and upper-case A to F, the space and &quot;*&quot; are). Nothing was written.</translation>
    </message>
    <message>
        <source>Texte hexadécimal « %1 » refusé, ligne %2, colonne %3 : octet %4 non accepté (seuls les chiffres 0 à 9 et A à F en majuscules, l&apos;espace et « * » le sont). Rien n&apos;a été écrit.</source>
        <translation>Hex text &quot;%1&quot; refused, line %2, column %3: byte %4 not accepted (only the digits 0 to 9 and upper-case A to F, the space and &quot;*&quot; are). Nothing was written.</translation>
    </message>
    <message>
        <source>Texte hexadécimal « %1 » refusé, ligne %2 : nombre impair de chiffres avant « * ». Rien n&apos;a été écrit.</source>
        <translation>Hex text &quot;%1&quot; refused, line %2: odd number of digits before &quot;*&quot;. Nothing was written.</translation>
    </message>
    <message>
        <source>Texte hexadécimal « %1 » refusé, ligne %2 : nombre impair de chiffres avant la fin de la ligne. Rien n&apos;a été écrit.</source>
        <translation>Hex text &quot;%1&quot; refused, line %2: odd number of digits before the end of the line. Nothing was written.</translation>
    </message>
    <message>
        <source>Texte hexadécimal « %1 » refusé, ligne %2 : champ d&apos;adresse mal formé (« @ », des chiffres hexadécimaux, « | » attendus). Rien n&apos;a été écrit.</source>
        <translation>Hex text &quot;%1&quot; refused, line %2: malformed address field (&quot;@&quot;, hexadecimal digits, &quot;|&quot; expected). Nothing was written.</translation>
    </message>
</context>
<context>
    <name>Json</name>
    <message>
        <source>texte vide</source>
        <translation>empty text</translation>
    </message>
    <message>
        <source>du texte suit la fin du JSON</source>
        <translation>text follows the end of the JSON</translation>
    </message>
    <message>
        <source>valeur invalide</source>
        <translation>invalid value</translation>
    </message>
    <message>
        <source>nom de champ attendu</source>
        <translation>field name expected</translation>
    </message>
    <message>
        <source>« : » attendu</source>
        <translation>&quot;:&quot; expected</translation>
    </message>
    <message>
        <source>« , » ou « } » attendu</source>
        <translation>&quot;,&quot; or &quot;}&quot; expected</translation>
    </message>
    <message>
        <source>« , » ou « ] » attendu</source>
        <translation>&quot;,&quot; or &quot;]&quot; expected</translation>
    </message>
    <message>
        <source>échappement \u invalide</source>
        <translation>invalid \u escape</translation>
    </message>
    <message>
        <source>paire de substitution invalide</source>
        <translation>invalid surrogate pair</translation>
    </message>
    <message>
        <source>échappement invalide</source>
        <translation>invalid escape</translation>
    </message>
    <message>
        <source>guillemet fermant attendu</source>
        <translation>closing quote expected</translation>
    </message>
    <message>
        <source>texte qui n&apos;est pas de l&apos;UTF-8</source>
        <translation>text that is not UTF-8</translation>
    </message>
    <message>
        <source>nombre invalide</source>
        <translation>invalid number</translation>
    </message>
    <message>
        <source>JSON invalide</source>
        <translation>invalid JSON</translation>
    </message>
    <message>
        <source>champ inconnu « %1 »</source>
        <translation>unknown field &quot;%1&quot;</translation>
    </message>
    <message>
        <source>champ « %1 » sans objet ici</source>
        <translation>field &quot;%1&quot; has no place here</translation>
    </message>
    <message>
        <source>champ en double</source>
        <translation>field given twice</translation>
    </message>
    <message>
        <source> (polygone %1) </source>
        <translation> (polygon %1) </translation>
    </message>
    <message>
        <source>« %1 » : %2</source>
        <translation>&quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>« %1 » : %2 : %3</source>
        <translation>&quot;%1&quot;: %2: %3</translation>
    </message>
    <message>
        <source>nombre entier attendu</source>
        <translation>whole number expected</translation>
    </message>
    <message>
        <source>%1 ne tient pas dans un mot de 16 bits</source>
        <translation>%1 does not fit in a 16-bit word</translation>
    </message>
    <message>
        <source>%1 ne tient pas dans un octet</source>
        <translation>%1 does not fit in a byte</translation>
    </message>
    <message>
        <source>%1 ne tient pas dans un mot de 32 bits</source>
        <translation>%1 does not fit in a 32-bit word</translation>
    </message>
    <message>
        <source>%1 ne tient pas dans un entier signé de 32 bits</source>
        <translation>%1 does not fit in a signed 32-bit integer</translation>
    </message>
    <message>
        <source>nombre ou 8 chiffres hexadécimaux des bits du float attendu</source>
        <translation>number or 8 hexadecimal digits of the float&apos;s bits expected</translation>
    </message>
    <message>
        <source>nombre attendu</source>
        <translation>number expected</translation>
    </message>
    <message>
        <source>%1 ne tient pas dans un float de 32 bits</source>
        <translation>%1 does not fit in a 32-bit float</translation>
    </message>
    <message>
        <source>texte de chiffres hexadécimaux attendu</source>
        <translation>text of hexadecimal digits expected</translation>
    </message>
    <message>
        <source>nombre pair de chiffres hexadécimaux attendu</source>
        <translation>even number of hexadecimal digits expected</translation>
    </message>
    <message>
        <source>le caractère U+%1 n&apos;est pas dans Windows-1252 (un nom en octets s&apos;écrit {&quot;hex&quot;: ...})</source>
        <translation>the character U+%1 is not in Windows-1252 (a name in bytes is written {&quot;hex&quot;: ...})</translation>
    </message>
    <message>
        <source>objet attendu</source>
        <translation>object expected</translation>
    </message>
    <message>
        <source>[x, z, y] : trois nombres attendu</source>
        <translation>[x, z, y]: three numbers expected</translation>
    </message>
    <message>
        <source>nom de texture (texte) ou {&quot;hex&quot;: ...} attendu</source>
        <translation>texture name (text) or {&quot;hex&quot;: ...} expected</translation>
    </message>
    <message>
        <source>[vertex, voisin] : deux nombres attendu</source>
        <translation>[vertex, neighbour]: two numbers expected</translation>
    </message>
    <message>
        <source>liste de trois nombres attendu</source>
        <translation>list of three numbers expected</translation>
    </message>
    <message>
        <source>trois nombres attendu</source>
        <translation>three numbers expected</translation>
    </message>
    <message>
        <source>plus de 255 voies</source>
        <translation>more than 255 lanes</translation>
    </message>
    <message>
        <source>quatre vertex attendu</source>
        <translation>four vertices expected</translation>
    </message>
    <message>
        <source>plus de 255 polygones</source>
        <translation>more than 255 polygons</translation>
    </message>
    <message>
        <source>%1 ne tient pas dans un entier signé de 16 bits</source>
        <translation>%1 does not fit in a signed 16-bit integer</translation>
    </message>
    <message>
        <source>[x, z, y] attendu</source>
        <translation>[x, z, y] expected</translation>
    </message>
    <message>
        <source>objet de polygone attendu</source>
        <translation>polygon object expected</translation>
    </message>
    <message>
        <source>[vertex, voisin] attendu</source>
        <translation>[vertex, neighbour] expected</translation>
    </message>
    <message>
        <source>objet d&apos;attribut attendu</source>
        <translation>attribute object expected</translation>
    </message>
    <message>
        <source>liste de vertex attendu</source>
        <translation>list of vertices expected</translation>
    </message>
    <message>
        <source>objet de chemin d&apos;objets attendu</source>
        <translation>prop path object expected</translation>
    </message>
    <message>
        <source>valeur d&apos;un autre genre attendu</source>
        <translation>value of another kind expected</translation>
    </message>
    <message>
        <source>« quarlex-psdl » attendu</source>
        <translation>&quot;quarlex-psdl&quot; expected</translation>
    </message>
    <message>
        <source>%1 ne tient pas dans les versions connues (1)</source>
        <translation>%1 is not among the known versions (1)</translation>
    </message>
    <message>
        <source>« midtown », « midnight » ou « other » attendu</source>
        <translation>&quot;midtown&quot;, &quot;midnight&quot; or &quot;other&quot; expected</translation>
    </message>
    <message>
        <source>au plus 4 octets attendu</source>
        <translation>at most 4 bytes expected</translation>
    </message>
    <message>
        <source>objet {min, max, centre, radius} ou « recompute » attendu</source>
        <translation>object {min, max, centre, radius} or &quot;recompute&quot; expected</translation>
    </message>
    <message>
        <source>liste attendu</source>
        <translation>list expected</translation>
    </message>
    <message>
        <source>texte de mots de 4 chiffres hexadécimaux attendu</source>
        <translation>text of words of 4 hexadecimal digits expected</translation>
    </message>
    <message>
        <source>nom de type attendu</source>
        <translation>type name expected</translation>
    </message>
    <message>
        <source>%1 ne tient pas dans un sous-type (0 à 7)</source>
        <translation>%1 does not fit in a subtype (0 to 7)</translation>
    </message>
    <message>
        <source>true ou false attendu</source>
        <translation>true or false expected</translation>
    </message>
    <message>
        <source>%1 ne tient pas dans un entier</source>
        <translation>%1 does not fit in an integer</translation>
    </message>
    <message>
        <source>liste attendue</source>
        <translation>list expected</translation>
    </message>
    <message>
        <source>valeur attendu</source>
        <translation>value expected</translation>
    </message>
    <message>
        <source>champ « %1 » absent</source>
        <translation>field &quot;%1&quot; missing</translation>
    </message>
    <message>
        <source>%1 gardé pour %2 points : un nombre gardé ne vaut que pour une liste vide (0 ou moins)</source>
        <translation>%1 kept for %2 points: a kept count stands only for an empty list (0 or less)</translation>
    </message>
    <message>
        <source>%1 gardé pour %2 mots d&apos;attribut : un nombre gardé ne vaut que pour une liste vide (0 ou moins)</source>
        <translation>%1 kept for %2 attribute words: a kept count stands only for an empty list (0 or less)</translation>
    </message>
    <message>
        <source>ces mots se liraient comme des attributs (ou les attributs donnés n&apos;en finiraient pas) : les attributs décodables vont dans « attributes »</source>
        <translation>these words would read as attributes (or the attributes given would not end): the decodable attributes go in &quot;attributes&quot;</translation>
    </message>
    <message>
        <source>section %1 : %2 vertex attendus, %3 donnés</source>
        <translation>section %1: %2 vertices expected, %3 given</translation>
    </message>
    <message>
        <source>au moins 2 vertex attendus</source>
        <translation>at least 2 vertices expected</translation>
    </message>
    <message>
        <source>au moins 1 vertex attendu</source>
        <translation>at least 1 vertex expected</translation>
    </message>
    <message>
        <source>sans objet pour le type « %1 »</source>
        <translation>no place for the type &quot;%1&quot;</translation>
    </message>
    <message>
        <source>2 vertex attendus</source>
        <translation>2 vertices expected</translation>
    </message>
    <message>
        <source>%1 éléments : le compte ne tient pas dans un mot de 16 bits</source>
        <translation>%1 items: the count does not fit in a 16-bit word</translation>
    </message>
    <message>
        <source>%1 ne tient pas avec le sous-type %2 gardé (de %3 à %4)</source>
        <translation>%1 does not fit with the kept subtype %2 (%3 to %4)</translation>
    </message>
    <message>
        <source>« last » : true seulement sur le dernier attribut</source>
        <translation>&quot;last&quot;: true only on the last attribute</translation>
    </message>
    <message>
        <source>trop de chemins d&apos;objets</source>
        <translation>too many prop paths</translation>
    </message>
    <message>
        <source>rooms[%1] (polygone %2)</source>
        <translation>rooms[%1] (polygon %2)</translation>
    </message>
    <message>
        <source>champ « format » absent (« quarlex-psdl » attendu)</source>
        <translation>field &quot;format&quot; missing (&quot;quarlex-psdl&quot; expected)</translation>
    </message>
    <message>
        <source>champ « version » absent</source>
        <translation>field &quot;version&quot; missing</translation>
    </message>
    <message>
        <source>champ « form » absent</source>
        <translation>field &quot;form&quot; missing</translation>
    </message>
    <message>
        <source>%1 : sans objet pour form « other »</source>
        <translation>%1: no place for form &quot;other&quot;</translation>
    </message>
    <message>
        <source>champ « magic » absent</source>
        <translation>field &quot;magic&quot; missing</translation>
    </message>
    <message>
        <source>magic : marque d&apos;un fichier PSDL, form « midtown » ou « midnight » attendu</source>
        <translation>magic: mark of a PSDL file, form &quot;midtown&quot; or &quot;midnight&quot; expected</translation>
    </message>
    <message>
        <source>magic : 4 octets attendus quand des octets les suivent</source>
        <translation>magic: 4 bytes expected when bytes follow them</translation>
    </message>
    <message>
        <source>magic : seulement pour form « other »</source>
        <translation>magic: only for form &quot;other&quot;</translation>
    </message>
    <message>
        <source>« headerWord2 » et « vertices » vont ensemble</source>
        <translation>&quot;headerWord2&quot; and &quot;vertices&quot; go together</translation>
    </message>
    <message>
        <source>« polygonSectionWord » et « rooms » vont ensemble</source>
        <translation>&quot;polygonSectionWord&quot; and &quot;rooms&quot; go together</translation>
    </message>
    <message>
        <source>un nombre gardé (vertexCount, vertex2Count, storedTextureCount, storedPolygonCount) plus petit que sa liste : il ne vaut que pour une liste vide, ou plus grand pour un fichier coupé</source>
        <translation>a kept count (vertexCount, vertex2Count, storedTextureCount, storedPolygonCount) smaller than its list: it stands only for an empty list, or larger for a cut file</translation>
    </message>
    <message>
        <source>%1 : présent alors que « %2 » manque (un fichier coupé s&apos;arrête au premier champ absent)</source>
        <translation>%1: present while &quot;%2&quot; is missing (a cut file stops at the first missing field)</translation>
    </message>
    <message>
        <source>%1 : sans « %2 »</source>
        <translation>%1: without &quot;%2&quot;</translation>
    </message>
    <message>
        <source>%1 : plus grand que sa liste, seulement pour la dernière partie d&apos;un fichier coupé</source>
        <translation>%1: larger than its list, only for the last part of a cut file</translation>
    </message>
    <message>
        <source>bounds et propPaths vont avec « room0 »</source>
        <translation>bounds and propPaths go with &quot;room0&quot;</translation>
    </message>
    <message>
        <source>bounds et propPaths : sans objet pour form « midnight »</source>
        <translation>bounds and propPaths: no place for form &quot;midnight&quot;</translation>
    </message>
    <message>
        <source>champ « bounds » absent</source>
        <translation>field &quot;bounds&quot; missing</translation>
    </message>
    <message>
        <source>champ « propPaths » absent</source>
        <translation>field &quot;propPaths&quot; missing</translation>
    </message>
    <message>
        <source>%1 : « flags » et « propRule » attendus (la ville a « room0 »)</source>
        <translation>%1: &quot;flags&quot; and &quot;propRule&quot; expected (the city has &quot;room0&quot;)</translation>
    </message>
    <message>
        <source>%1 : « flags » et « propRule » sans « room0 »</source>
        <translation>%1: &quot;flags&quot; and &quot;propRule&quot; without &quot;room0&quot;</translation>
    </message>
    <message>
        <source>textures[%1] : %2 octets : de 1 à 256 en forme Midnight (l&apos;octet de longueur compte un de moins)</source>
        <translation>textures[%1]: %2 bytes: 1 to 256 in the Midnight form (the length byte counts one less)</translation>
    </message>
    <message>
        <source>textures[%1] : %2 octets : 255 au plus</source>
        <translation>textures[%1]: %2 bytes: 255 at most</translation>
    </message>
    <message>
        <source>unparsed : ces octets se liraient comme la suite du fichier : donnez-les dans leurs champs</source>
        <translation>unparsed: these bytes would read as the rest of the file: give them in their fields</translation>
    </message>
    <message>
        <source>JSON invalide (« %1 ») : ligne %2, colonne %3 : %4</source>
        <translation>Invalid JSON (&quot;%1&quot;): line %2, column %3: %4</translation>
    </message>
    <message>
        <source>caractère NUL dans le texte</source>
        <translation>NUL character in the text</translation>
    </message>
    <message>
        <source>type inconnu « %1 » (road, sidewalk, walkway, sliver, crosswalk, roadFan, triangleFan, facadeBound, dividedRoad, tunnel, texture, facade, roof)</source>
        <translation>unknown type &quot;%1&quot; (road, sidewalk, walkway, sliver, crosswalk, roadFan, triangleFan, facadeBound, dividedRoad, tunnel, texture, facade, roof)</translation>
    </message>
</context>
<context>
    <name>Psdl</name>
    <message>
        <source>« %1 » n&apos;est pas un fichier PSDL : il commence par « %2 », « PSD0 » ou « PSD1 » attendu.</source>
        <translation>&quot;%1&quot; is not a PSDL file: it starts with &quot;%2&quot;, &quot;PSD0&quot; or &quot;PSD1&quot; expected.</translation>
    </message>
    <message>
        <source>« %1 » est au format Midnight (PSD1) : cochez « Midnight PSDL ».</source>
        <translation>&quot;%1&quot; is in the Midnight form (PSD1): tick &quot;Midnight PSDL&quot;.</translation>
    </message>
    <message>
        <source>« %1 » est au format Midtown (PSD0) : décochez « Midnight PSDL ».</source>
        <translation>&quot;%1&quot; is in the Midtown form (PSD0): untick &quot;Midnight PSDL&quot;.</translation>
    </message>
    <message>
        <source>« %1 » est au format Midnight (PSD1) : convertissez-le d&apos;abord avec « Vers Midtown ».</source>
        <translation>&quot;%1&quot; is in the Midnight form (PSD1): convert it first with &quot;To Midtown&quot;.</translation>
    </message>
    <message>
        <source>« %1 » est déjà au format Midtown (PSD0) : rien à convertir.</source>
        <translation>&quot;%1&quot; is already in the Midtown form (PSD0): nothing to convert.</translation>
    </message>
    <message>
        <source>mot d&apos;en-tête 1</source>
        <translation>header word 1</translation>
    </message>
    <message>
        <source>mot d&apos;en-tête 2</source>
        <translation>header word 2</translation>
    </message>
    <message>
        <source>nombre de vertex</source>
        <translation>vertex count</translation>
    </message>
    <message>
        <source>vertex %1</source>
        <translation>vertex %1</translation>
    </message>
    <message>
        <source>nombre de Vertex2</source>
        <translation>Vertex2 count</translation>
    </message>
    <message>
        <source>Vertex2 %1</source>
        <translation>Vertex2 %1</translation>
    </message>
    <message>
        <source>nombre de textures</source>
        <translation>texture count</translation>
    </message>
    <message>
        <source>octet de longueur de la texture %1</source>
        <translation>length byte of texture %1</translation>
    </message>
    <message>
        <source>nom de la texture %1</source>
        <translation>name of texture %1</translation>
    </message>
    <message>
        <source>nombre de polygones</source>
        <translation>polygon count</translation>
    </message>
    <message>
        <source>mot de la section des polygones</source>
        <translation>word of the polygon section</translation>
    </message>
    <message>
        <source>nombre de points du polygone %1</source>
        <translation>point count of polygon %1</translation>
    </message>
    <message>
        <source>nombre de mots d&apos;attribut du polygone %1</source>
        <translation>attribute word count of polygon %1</translation>
    </message>
    <message>
        <source>point %2 du polygone %1</source>
        <translation>point %2 of polygon %1</translation>
    </message>
    <message>
        <source>mot d&apos;attribut %2 du polygone %1</source>
        <translation>attribute word %2 of polygon %1</translation>
    </message>
    <message>
        <source>octet de drapeaux du polygone %1</source>
        <translation>flags byte of polygon %1</translation>
    </message>
    <message>
        <source>règle d&apos;objets du polygone %1</source>
        <translation>prop rule of polygon %1</translation>
    </message>
    <message>
        <source>borne %1</source>
        <translation>bound %1</translation>
    </message>
    <message>
        <source>nombre de chemins d&apos;objets</source>
        <translation>prop path count</translation>
    </message>
    <message>
        <source>drapeaux du chemin d&apos;objets %1</source>
        <translation>flags of prop path %1</translation>
    </message>
    <message>
        <source>nombre de voies %2 du chemin d&apos;objets %1</source>
        <translation>lane count %2 of prop path %1</translation>
    </message>
    <message>
        <source>valeur de voie %2 du chemin d&apos;objets %1</source>
        <translation>lane value %2 of prop path %1</translation>
    </message>
    <message>
        <source>mot du chemin d&apos;objets %1</source>
        <translation>word of prop path %1</translation>
    </message>
    <message>
        <source>vertex de départ %2 du chemin d&apos;objets %1</source>
        <translation>start vertex %2 of prop path %1</translation>
    </message>
    <message>
        <source>vertex d&apos;arrivée %2 du chemin d&apos;objets %1</source>
        <translation>end vertex %2 of prop path %1</translation>
    </message>
    <message>
        <source>nombre de polygones du chemin d&apos;objets %1</source>
        <translation>polygon count of prop path %1</translation>
    </message>
    <message>
        <source>polygone %2 du chemin d&apos;objets %1</source>
        <translation>polygon %2 of prop path %1</translation>
    </message>
    <message>
        <source>champ</source>
        <translation>field</translation>
    </message>
    <message>
        <source>Fichier PSDL tronqué (« %1 ») : octet %2, %3 attendu</source>
        <translation>Truncated PSDL file (&quot;%1&quot;): byte %2, %3 expected</translation>
    </message>
    <message>
        <source>route avec trottoirs</source>
        <translation>road with sidewalks</translation>
    </message>
    <message>
        <source>bande de trottoir</source>
        <translation>sidewalk strip</translation>
    </message>
    <message>
        <source>voie sans trottoirs</source>
        <translation>road without sidewalks</translation>
    </message>
    <message>
        <source>biseau</source>
        <translation>bevel</translation>
    </message>
    <message>
        <source>passage piéton</source>
        <translation>crosswalk</translation>
    </message>
    <message>
        <source>éventail de route</source>
        <translation>road triangle fan</translation>
    </message>
    <message>
        <source>éventail de triangles</source>
        <translation>triangle fan</translation>
    </message>
    <message>
        <source>limite de façade</source>
        <translation>facade bound</translation>
    </message>
    <message>
        <source>route divisée</source>
        <translation>divided road</translation>
    </message>
    <message>
        <source>tunnel ou rambarde</source>
        <translation>tunnel or railing</translation>
    </message>
    <message>
        <source>référence de texture</source>
        <translation>texture reference</translation>
    </message>
    <message>
        <source>façade</source>
        <translation>facade</translation>
    </message>
    <message>
        <source>toit</source>
        <translation>roof</translation>
    </message>
    <message>
        <source>inconnu</source>
        <translation>unknown</translation>
    </message>
</context>
<context>
    <name>RoomDetails</name>
    <message>
        <source>Le polygone %1 n&apos;existe pas, le fichier en compte %2.</source>
        <translation>Polygon %1 does not exist, the file has %2.</translation>
    </message>
    <message>
        <source>souterrain</source>
        <translation>underground</translation>
    </message>
    <message>
        <source>plat</source>
        <translation>flat</translation>
    </message>
    <message>
        <source>route</source>
        <translation>road</translation>
    </message>
    <message>
        <source>carrefour</source>
        <translation>intersection</translation>
    </message>
    <message>
        <source>téléporteur</source>
        <translation>warp</translation>
    </message>
    <message>
        <source>objets placés</source>
        <translation>placed objects</translation>
    </message>
    <message>
        <source>sommet</source>
        <translation>vertex</translation>
    </message>
    <message>
        <source>hauteur (Vertex2)</source>
        <translation>height (Vertex2)</translation>
    </message>
    <message>
        <source>angle</source>
        <translation>angle</translation>
    </message>
    <message>
        <source>répétitions u</source>
        <translation>u repeats</translation>
    </message>
    <message>
        <source>répétitions v</source>
        <translation>v repeats</translation>
    </message>
    <message>
        <source>drapeaux et type du séparateur</source>
        <translation>divider flags and type</translation>
    </message>
    <message>
        <source>valeur du séparateur</source>
        <translation>divider value</translation>
    </message>
    <message>
        <source>bits</source>
        <translation>bits</translation>
    </message>
    <message>
        <source>texture</source>
        <translation>texture</translation>
    </message>
</context>
<context>
    <name>Viewer</name>
    <message>
        <source>Mauvaise valeur de polygone</source>
        <translation>Wrong polygon value</translation>
    </message>
</context>
<context>
    <name>quarlex::FindingsModel</name>
    <message>
        <source>fichier</source>
        <translation>file</translation>
    </message>
    <message>
        <source>Niveau</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>Polygone</source>
        <translation>Polygon</translation>
    </message>
    <message>
        <source>Octet</source>
        <translation>Byte</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
</context>
<context>
    <name>quarlex::FindingsPanel</name>
    <message>
        <source>%1 constat(s)</source>
        <translation>%1 finding(s)</translation>
    </message>
    <message>
        <source>%1 constat(s) sur %2</source>
        <translation>%1 finding(s) of %2</translation>
    </message>
    <message>
        <source>Constats de la vérification :</source>
        <translation>Findings of the check:</translation>
    </message>
    <message>
        <source>Tous les niveaux</source>
        <translation>All levels</translation>
    </message>
</context>
<context>
    <name>quarlex::Form1</name>
    <message>
        <source>Dessiner</source>
        <translation>Draw</translation>
    </message>
    <message>
        <source>Départ (0,0)</source>
        <translation>Origin (0,0)</translation>
    </message>
    <message>
        <source>3D Display</source>
        <translation>3D Display</translation>
    </message>
    <message>
        <source>Midnight PSDL</source>
        <translation>Midnight PSDL</translation>
    </message>
    <message>
        <source>Sortie 2.VRML</source>
        <translation>2.VRML output</translation>
    </message>
    <message>
        <source>Hexa</source>
        <translation>Hex</translation>
    </message>
    <message>
        <source>Header</source>
        <translation>Header</translation>
    </message>
    <message>
        <source>à Passer :</source>
        <translation>To skip:</translation>
    </message>
    <message>
        <source>Ascii</source>
        <translation>Ascii</translation>
    </message>
    <message>
        <source>Affichage</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Au dessus</source>
        <translation>Above</translation>
    </message>
    <message>
        <source>Adresses</source>
        <translation>Addresses</translation>
    </message>
    <message>
        <source>Découpage</source>
        <translation>Line length</translation>
    </message>
    <message>
        <source>Valeur par ligne :</source>
        <translation>Bytes per line:</translation>
    </message>
    <message>
        <source>Sous découpage</source>
        <translation>Grouping</translation>
    </message>
    <message>
        <source>Valeur :</source>
        <translation>Bytes per group:</translation>
    </message>
    <message>
        <source>Update PSDL</source>
        <translation>Update PSDL</translation>
    </message>
    <message>
        <source>Zones vides : Pas d&apos;effet</source>
        <translation>Empty boxes: no effect</translation>
    </message>
    <message>
        <source>Hauteur Constante</source>
        <translation>Constant Height</translation>
    </message>
    <message>
        <source>* du sol</source>
        <translation>* Ground</translation>
    </message>
    <message>
        <source>* des Immeubles</source>
        <translation>* Buildings</translation>
    </message>
    <message>
        <source>Générateur de Terrain</source>
        <translation>Terrain Generator</translation>
    </message>
    <message>
        <source>* Minimum</source>
        <translation>* Minimum</translation>
    </message>
    <message>
        <source>* Maximum</source>
        <translation>* Maximum</translation>
    </message>
    <message>
        <source>Affectations</source>
        <translation>Assignments</translation>
    </message>
    <message>
        <source>Mettre la Texture n°</source>
        <translation>Set Texture No.</translation>
    </message>
    <message>
        <source>Sur le polygone n°</source>
        <translation>On Polygon No.</translation>
    </message>
    <message>
        <source>Polygone</source>
        <translation>Polygon</translation>
    </message>
    <message>
        <source>Voir Polygone(s)</source>
        <translation>Show Polygon(s)</translation>
    </message>
    <message>
        <source>Aucun polygone sous le curseur.</source>
        <translation>No polygon under the cursor.</translation>
    </message>
    <message>
        <source>&amp;Fichier</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Quitter</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>&amp;HexDec</source>
        <translation>He&amp;x</translation>
    </message>
    <message>
        <source>E&amp;xe --&gt; Hexa-Ascii</source>
        <translation>&amp;Hex dump</translation>
    </message>
    <message>
        <source>&amp;Hexa-Ascii --&gt; Exe</source>
        <translation>Hex dump to &amp;binary</translation>
    </message>
    <message>
        <source>&amp;Update</source>
        <translation>&amp;Update</translation>
    </message>
    <message>
        <source>&amp;Exécuter</source>
        <translation>&amp;Update</translation>
    </message>
    <message>
        <source>&amp;Trace</source>
        <translation>&amp;Trace</translation>
    </message>
    <message>
        <source>&amp;Dessiner</source>
        <translation>&amp;Draw</translation>
    </message>
    <message>
        <source>Sortie en &amp;VRML</source>
        <translation>Export &amp;VRML</translation>
    </message>
    <message>
        <source>Vé&amp;rifier</source>
        <translation>&amp;Check</translation>
    </message>
    <message>
        <source>&amp;Midnight</source>
        <translation>&amp;Midnight</translation>
    </message>
    <message>
        <source>&amp;Vers Midtown</source>
        <translation>&amp;To Midtown</translation>
    </message>
    <message>
        <source>&amp;JSON</source>
        <translation>&amp;JSON</translation>
    </message>
    <message>
        <source>Vers &amp;JSON</source>
        <translation>&amp;To JSON</translation>
    </message>
    <message>
        <source>&amp;Depuis JSON</source>
        <translation>&amp;From JSON</translation>
    </message>
    <message>
        <source>Quarlex v%1 — les villes PSDL de Midtown Madness 2 et de Midnight</source>
        <translation>Quarlex v%1 — the PSDL cities of Midtown Madness 2 and Midnight</translation>
    </message>
    <message>
        <source>Polygone %1</source>
        <translation>Polygon %1</translation>
    </message>
    <message numerus="yes">
        <source>Polygone %1 : %n points</source>
        <translation>
            <numerusform>Polygon %1: %n point</numerusform>
            <numerusform>Polygon %1: %n points</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Polygone %1 : %n point</source>
        <translation>
            <numerusform>Polygon %1: %n point</numerusform>
            <numerusform>Polygon %1: %n points</numerusform>
        </translation>
    </message>
    <message>
        <source>Impossible de choisir « %1 » : ce n&apos;est pas un fichier lisible.</source>
        <translation>Cannot choose &quot;%1&quot;: it is not a readable file.</translation>
    </message>
    <message>
        <source>Vous devez choisir un fichier de départ.</source>
        <translation>You must choose a file to start from.</translation>
    </message>
    <message>
        <source>Mémoire insuffisante : la commande a été abandonnée, aucun fichier n&apos;a été modifié.</source>
        <translation>Out of memory: the command was given up, no file was changed.</translation>
    </message>
    <message>
        <source>Erreur inattendue : %1</source>
        <translation>Unexpected error: %1</translation>
    </message>
    <message>
        <source>« %1 » existe déjà. Le remplacer ?</source>
        <translation>&quot;%1&quot; already exists. Replace it?</translation>
    </message>
    <message>
        <source>« %1 » n&apos;a pas été remplacé.</source>
        <translation>&quot;%1&quot; was not replaced.</translation>
    </message>
    <message>
        <source>Fichiers de ville : .psdl, .bin, .json et .asc</source>
        <translation>City files: .psdl, .bin, .json and .asc</translation>
    </message>
    <message>
        <source>Les hauteurs tirées au hasard vont du minimum au minimum + le maximum (« * Maximum » est la largeur de l&apos;intervalle).</source>
        <translation>The random heights go from the minimum to the minimum + the maximum (&quot;* Maximum&quot; is the width of the range).</translation>
    </message>
    <message>
        <source>&amp;Ouvrir…</source>
        <translation>&amp;Open…</translation>
    </message>
    <message>
        <source>Fichiers &amp;récents</source>
        <translation>Recent &amp;files</translation>
    </message>
    <message>
        <source>&amp;Enregistrer l&apos;image…</source>
        <translation>&amp;Save picture…</translation>
    </message>
    <message>
        <source>Ouvrir le &amp;dossier</source>
        <translation>Open fol&amp;der</translation>
    </message>
    <message>
        <source>&amp;Affichage</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>Cadrage d&apos;origine</source>
        <translation>Command&apos;s framing</translation>
    </message>
    <message>
        <source>Après « Dessiner » et « Voir Polygone(s) », la carte cadrée comme la commande la dessine plutôt qu&apos;ajustée à la zone</source>
        <translation>After &quot;Draw&quot; and &quot;Show Polygon(s)&quot;, the map framed as the command draws it rather than fitted to the area</translation>
    </message>
    <message>
        <source>&amp;Polygone choisi</source>
        <translation>&amp;Chosen polygon</translation>
    </message>
    <message>
        <source>A&amp;ide</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Aide</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>À &amp;propos</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>Ouvrir un fichier</source>
        <translation>Open a file</translation>
    </message>
    <message>
        <source>Fichiers de ville (*.psdl *.PSDL *.bin *.BIN *.json *.JSON *.asc *.ASC)</source>
        <translation>City files (*.psdl *.PSDL *.bin *.BIN *.json *.JSON *.asc *.ASC)</translation>
    </message>
    <message>
        <source>Tous les fichiers (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>Enregistrer l&apos;image</source>
        <translation>Save the picture</translation>
    </message>
    <message>
        <source>Images PNG (*.png)</source>
        <translation>PNG pictures (*.png)</translation>
    </message>
    <message>
        <source>Impossible de produire l&apos;image PNG « %1 ».</source>
        <translation>Cannot make the PNG picture &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Image %1 enregistrée.</source>
        <translation>Picture %1 saved.</translation>
    </message>
    <message>
        <source>Impossible d&apos;ouvrir le dossier « %1 ».</source>
        <translation>Cannot open the folder &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Aide de Quarlex</source>
        <translation>Quarlex help</translation>
    </message>
    <message>
        <source>À propos de Quarlex</source>
        <translation>About Quarlex</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Quarlex %1&lt;/h3&gt;&lt;p&gt;Les villes PSDL de Midtown Madness 2 et de Midnight : le rapport et le dessin de la carte, la vérification de ce qui cassera dans le jeu, la sortie VRML, la mise à jour des hauteurs et des textures, la conversion Midnight vers Midtown et le vidage hexadécimal.&lt;/p&gt;&lt;p&gt;Chaque commande existe aussi sans fenêtre : &lt;code&gt;quarlex-cli&lt;/code&gt;.&lt;/p&gt;</source>
        <translation>&lt;h3&gt;Quarlex %1&lt;/h3&gt;&lt;p&gt;The PSDL cities of Midtown Madness 2 and Midnight: the report and the drawing of the map, the check of what will break in the game, the VRML export, the update of heights and textures, the Midnight to Midtown conversion and the hex dump.&lt;/p&gt;&lt;p&gt;Every command also works without the window: &lt;code&gt;quarlex-cli&lt;/code&gt;.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Tous les fichiers</source>
        <translation>All files</translation>
    </message>
    <message>
        <source>Fichiers de ville</source>
        <translation>City files</translation>
    </message>
    <message>
        <source>Polygone %1 (%2 sur %3 ici)</source>
        <translation>Polygon %1 (%2 of %3 here)</translation>
    </message>
    <message>
        <source>%1 : %2 (%3, octet %4)</source>
        <translation>%1: %2 (%3, byte %4)</translation>
    </message>
    <message>
        <source>Mémoire insuffisante pour lire ce polygone.</source>
        <translation>Not enough memory to read this polygon.</translation>
    </message>
    <message>
        <source>Recalculer les limites</source>
        <translation>Recompute bounds</translation>
    </message>
    <message>
        <source>&amp;Réparer</source>
        <translation>&amp;Repair</translation>
    </message>
</context>
<context>
    <name>quarlex::LanguageMenu</name>
    <message>
        <source>&amp;Langue</source>
        <translation>&amp;Language</translation>
    </message>
</context>
<context>
    <name>quarlex::RoomInspector</name>
    <message>
        <source>&lt;b&gt;type %1&lt;/b&gt; (%2), sous-type %3</source>
        <translation>&lt;b&gt;type %1&lt;/b&gt; (%2), subtype %3</translation>
    </message>
    <message>
        <source>, n = %1</source>
        <translation>, n = %1</translation>
    </message>
    <message>
        <source>, dernier</source>
        <translation>, last</translation>
    </message>
    <message>
        <source> — mot 0x%1 à l&apos;octet %2</source>
        <translation> — word 0x%1 at byte %2</translation>
    </message>
    <message>
        <source>aucune (%1)</source>
        <translation>none (%1)</translation>
    </message>
    <message>
        <source>n° %1</source>
        <translation>no. %1</translation>
    </message>
    <message>
        <source> « %1 »</source>
        <translation> &quot;%1&quot;</translation>
    </message>
    <message>
        <source> (hors de la table des textures)</source>
        <translation> (outside the texture table)</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Polygone %1 &lt;small&gt;sur %2&lt;/small&gt;&lt;/h3&gt;</source>
        <translation>&lt;h3&gt;Polygon %1 &lt;small&gt;of %2&lt;/small&gt;&lt;/h3&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;À l&apos;octet %1.&lt;br&gt;</source>
        <translation>&lt;p&gt;At byte %1.&lt;br&gt;</translation>
    </message>
    <message>
        <source>Drapeaux : 0x%1%2&lt;br&gt;</source>
        <translation>Flags: 0x%1%2&lt;br&gt;</translation>
    </message>
    <message>
        <source> (aucun)</source>
        <translation> (none)</translation>
    </message>
    <message>
        <source>Drapeaux : absents (le fichier s&apos;arrête avant)&lt;br&gt;</source>
        <translation>Flags: missing (the file ends before)&lt;br&gt;</translation>
    </message>
    <message>
        <source>Règle d&apos;objets : %1%2&lt;/p&gt;</source>
        <translation>Prop rule: %1%2&lt;/p&gt;</translation>
    </message>
    <message>
        <source> (aucune)</source>
        <translation> (none)</translation>
    </message>
    <message>
        <source>Règle d&apos;objets : absente&lt;/p&gt;</source>
        <translation>Prop rule: missing&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Périmètre&lt;/b&gt; (%1 points)&lt;/p&gt;&lt;table cellspacing=&quot;0&quot; cellpadding=&quot;2&quot;&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Perimeter&lt;/b&gt; (%1 points)&lt;/p&gt;&lt;table cellspacing=&quot;0&quot; cellpadding=&quot;2&quot;&gt;</translation>
    </message>
    <message>
        <source>&lt;tr&gt;&lt;th nowrap&gt;Point&lt;/th&gt;&lt;th nowrap&gt;Sommet&lt;/th&gt;&lt;th align=&quot;right&quot;&gt;x&lt;/th&gt;&lt;th align=&quot;right&quot; nowrap&gt;hauteur&lt;/th&gt;&lt;th align=&quot;right&quot;&gt;y&lt;/th&gt;&lt;th nowrap&gt;Voisin&lt;/th&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr&gt;&lt;th nowrap&gt;Point&lt;/th&gt;&lt;th nowrap&gt;Vertex&lt;/th&gt;&lt;th align=&quot;right&quot;&gt;x&lt;/th&gt;&lt;th align=&quot;right&quot; nowrap&gt;height&lt;/th&gt;&lt;th align=&quot;right&quot;&gt;y&lt;/th&gt;&lt;th nowrap&gt;Neighbour&lt;/th&gt;&lt;/tr&gt;</translation>
    </message>
    <message>
        <source>&lt;td colspan=&quot;3&quot;&gt;hors de la table des sommets&lt;/td&gt;</source>
        <translation>&lt;td colspan=&quot;3&quot;&gt;outside the vertex table&lt;/td&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Attributs&lt;/b&gt; (%1)&lt;/p&gt;&lt;ul&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Attributes&lt;/b&gt; (%1)&lt;/p&gt;&lt;ul&gt;</translation>
    </message>
    <message>
        <source> &lt;i&gt;(incomplet)&lt;/i&gt;</source>
        <translation> &lt;i&gt;(incomplete)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;%1 mot(s) après le dernier attribut.&lt;/p&gt;</source>
        <translation>&lt;p&gt;%1 word(s) after the last attribute.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Constats&lt;/b&gt; (%1)&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Findings&lt;/b&gt; (%1)&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;Aucun constat pour ce polygone.&lt;/p&gt;</source>
        <translation>&lt;p&gt;No findings for this polygon.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Polygone</source>
        <translation>Polygon</translation>
    </message>
    <message>
        <source>Polygone %1</source>
        <translation>Polygon %1</translation>
    </message>
</context>
<context>
    <name>quarlex::WindowProgress</name>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
</context>
</TS>

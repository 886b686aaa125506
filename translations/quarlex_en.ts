<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr_FR">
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
</context>
<context>
    <name>quarlex::LanguageMenu</name>
    <message>
        <source>&amp;Langue</source>
        <translation>&amp;Language</translation>
    </message>
</context>
</TS>

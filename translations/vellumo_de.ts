<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>CommandPalette</name>
    <message>
        <source>Command Palette</source>
        <translation>Befehlspalette</translation>
    </message>
    <message>
        <source>Type part of a command&apos;s name</source>
        <translation>Geben Sie einen Teil des Befehlsnamens ein</translation>
    </message>
</context>
<context>
    <name>CommandSet</name>
    <message>
        <source>Not available yet</source>
        <translation>Noch nicht verfügbar</translation>
    </message>
</context>
<context>
    <name>Commands</name>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>Create a new file</source>
        <translation>Eine neue Datei anlegen</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>Open an existing file</source>
        <translation>Eine vorhandene Datei öffnen</translation>
    </message>
    <message>
        <source>&amp;Quick Open</source>
        <translation>Sc&amp;hnell öffnen</translation>
    </message>
    <message>
        <source>Open a file of the project, an open or a recent file by typing part of its name</source>
        <translation>Eine Datei des Projekts, eine offene oder eine zuletzt benutzte Datei öffnen, indem Sie einen Teil ihres Namens eingeben</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>Schlie&amp;ßen</translation>
    </message>
    <message>
        <source>Close the current file</source>
        <translation>Die aktuelle Datei schließen</translation>
    </message>
    <message>
        <source>C&amp;lose All</source>
        <translation>A&amp;lle schließen</translation>
    </message>
    <message>
        <source>Close all files</source>
        <translation>Alle Dateien schließen</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save the current file</source>
        <translation>Die aktuelle Datei speichern</translation>
    </message>
    <message>
        <source>Save &amp;As</source>
        <translation>Speichern &amp;unter</translation>
    </message>
    <message>
        <source>Save the current file with a new name</source>
        <translation>Die aktuelle Datei unter einem neuen Namen speichern</translation>
    </message>
    <message>
        <source>Sav&amp;e All</source>
        <translation>Alle sp&amp;eichern</translation>
    </message>
    <message>
        <source>Save all files</source>
        <translation>Alle Dateien speichern</translation>
    </message>
    <message>
        <source>Save Selec&amp;tion As</source>
        <translation>Aus&amp;wahl speichern unter</translation>
    </message>
    <message>
        <source>Save the selected text as a file</source>
        <translation>Den markierten Text als Datei speichern</translation>
    </message>
    <message>
        <source>Save Cop&amp;y As</source>
        <translation>&amp;Kopie speichern unter</translation>
    </message>
    <message>
        <source>Save a copy of the current file with a new name</source>
        <translation>Eine Kopie der aktuellen Datei unter einem neuen Namen speichern</translation>
    </message>
    <message>
        <source>Favori&amp;tes</source>
        <translation>Favori&amp;ten</translation>
    </message>
    <message>
        <source>Edit or select from favorite files/folders</source>
        <translation>Favorisierte Dateien und Ordner bearbeiten oder auswählen</translation>
    </message>
    <message>
        <source>New Pro&amp;ject</source>
        <translation>Neues &amp;Projekt</translation>
    </message>
    <message>
        <source>Create a new project</source>
        <translation>Ein neues Projekt anlegen</translation>
    </message>
    <message>
        <source>Open Projec&amp;t</source>
        <translation>Pro&amp;jekt öffnen</translation>
    </message>
    <message>
        <source>Open files in an existing project</source>
        <translation>Die Dateien eines vorhandenen Projekts öffnen</translation>
    </message>
    <message>
        <source>Ed&amp;it Project</source>
        <translation>Projekt &amp;bearbeiten</translation>
    </message>
    <message>
        <source>Edit the file list of an existing project</source>
        <translation>Die Dateiliste eines vorhandenen Projekts bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Drucken</translation>
    </message>
    <message>
        <source>Print the current file</source>
        <translation>Die aktuelle Datei drucken</translation>
    </message>
    <message>
        <source>Print Pre&amp;view</source>
        <translation>Druck&amp;vorschau</translation>
    </message>
    <message>
        <source>Print preview</source>
        <translation>Druckvorschau</translation>
    </message>
    <message>
        <source>Print All &amp;Files</source>
        <translation>Alle Dateien d&amp;rucken</translation>
    </message>
    <message>
        <source>Print all open files</source>
        <translation>Alle offenen Dateien drucken</translation>
    </message>
    <message>
        <source>Pa&amp;ge Setup</source>
        <translation>Seite einri&amp;chten</translation>
    </message>
    <message>
        <source>Select printing options</source>
        <translation>Druckeinstellungen wählen</translation>
    </message>
    <message>
        <source>Proper&amp;ties</source>
        <translation>Ei&amp;genschaften</translation>
    </message>
    <message>
        <source>Display file properties dialog</source>
        <translation>Den Dialog mit den Eigenschaften der Datei zeigen</translation>
    </message>
    <message>
        <source>Co&amp;mpare Files</source>
        <translation>D&amp;ateien vergleichen</translation>
    </message>
    <message>
        <source>Compare two files</source>
        <translation>Zwei Dateien vergleichen</translation>
    </message>
    <message>
        <source>Compare Wit&amp;h Last Commit</source>
        <translation>Mit letztem C&amp;ommit vergleichen</translation>
    </message>
    <message>
        <source>Compare the current file with its text in the last commit</source>
        <translation>Die aktuelle Datei mit ihrem Text im letzten Commit vergleichen</translation>
    </message>
    <message>
        <source>&amp;Insert File at Cursor</source>
        <translation>Datei a&amp;m Cursor einfügen</translation>
    </message>
    <message>
        <source>Insert a file at the cursor</source>
        <translation>Eine Datei an der Cursorposition einfügen</translation>
    </message>
    <message>
        <source>&amp;Reload Current File</source>
        <translation>Aktuelle Date&amp;i neu laden</translation>
    </message>
    <message>
        <source>Reload the current file from disk</source>
        <translation>Die aktuelle Datei neu von der Festplatte laden</translation>
    </message>
    <message>
        <source>Reopen &amp;With Encoding</source>
        <translation>Mit Kodierung neu &amp;öffnen</translation>
    </message>
    <message>
        <source>Read the current file again in another encoding</source>
        <translation>Die aktuelle Datei in einer anderen Kodierung neu lesen</translation>
    </message>
    <message>
        <source>Save With E&amp;ncoding</source>
        <translation>Mit Kodierung spei&amp;chern</translation>
    </message>
    <message>
        <source>Choose the encoding the next save of the current file writes</source>
        <translation>Die Kodierung wählen, in der die aktuelle Datei beim nächsten Speichern geschrieben wird</translation>
    </message>
    <message>
        <source>&amp;Delete Current File</source>
        <translation>Aktuelle Datei &amp;löschen</translation>
    </message>
    <message>
        <source>Delete the current file</source>
        <translation>Die aktuelle Datei löschen</translation>
    </message>
    <message>
        <source>View In &amp;Browser</source>
        <translation>Im Browser an&amp;zeigen</translation>
    </message>
    <message>
        <source>View the current file in a web browser</source>
        <translation>Die aktuelle Datei in einem Webbrowser anzeigen</translation>
    </message>
    <message>
        <source>E-&amp;mail</source>
        <translation>Per E-&amp;Mail senden</translation>
    </message>
    <message>
        <source>Email the current file</source>
        <translation>Die aktuelle Datei per E-Mail senden</translation>
    </message>
    <message>
        <source>&amp;Export To PDF</source>
        <translation>Als PDF e&amp;xportieren</translation>
    </message>
    <message>
        <source>Export the current file to PDF format</source>
        <translation>Die aktuelle Datei ins PDF-Format exportieren</translation>
    </message>
    <message>
        <source>Export to &amp;RTF</source>
        <translation>Als &amp;RTF exportieren</translation>
    </message>
    <message>
        <source>Export the current file to rich text format</source>
        <translation>Die aktuelle Datei ins RTF-Format exportieren</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>B&amp;eenden</translation>
    </message>
    <message>
        <source>Exit the program</source>
        <translation>Das Programm beenden</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>Undo the last change</source>
        <translation>Die letzte Änderung rückgängig machen</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>Redo the last undo</source>
        <translation>Das zuletzt Rückgängiggemachte wiederholen</translation>
    </message>
    <message>
        <source>&amp;Cut</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <source>Cut selected text to the clipboard</source>
        <translation>Den markierten Text in die Zwischenablage ausschneiden</translation>
    </message>
    <message>
        <source>Cop&amp;y</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Copy selected text to the clipboard</source>
        <translation>Den markierten Text in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <source>Paste text from the clipboard</source>
        <translation>Text aus der Zwischenablage einfügen</translation>
    </message>
    <message>
        <source>Cut and Append</source>
        <translation>Ausschneiden und anhängen</translation>
    </message>
    <message>
        <source>Cut the selected text and append it to the clipboard</source>
        <translation>Den markierten Text ausschneiden und an die Zwischenablage anhängen</translation>
    </message>
    <message>
        <source>Copy and Append</source>
        <translation>Kopieren und anhängen</translation>
    </message>
    <message>
        <source>Copy the selected text and append it to the clipboard</source>
        <translation>Den markierten Text kopieren und an die Zwischenablage anhängen</translation>
    </message>
    <message>
        <source>Select Word</source>
        <translation>Wort markieren</translation>
    </message>
    <message>
        <source>Select the current word</source>
        <translation>Das aktuelle Wort markieren</translation>
    </message>
    <message>
        <source>Select Line</source>
        <translation>Zeile markieren</translation>
    </message>
    <message>
        <source>Select the current line</source>
        <translation>Die aktuelle Zeile markieren</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>Alles &amp;markieren</translation>
    </message>
    <message>
        <source>Select the entire current file</source>
        <translation>Die ganze aktuelle Datei markieren</translation>
    </message>
    <message>
        <source>Add Next Occurrence</source>
        <translation>Nächstes Vorkommen hinzufügen</translation>
    </message>
    <message>
        <source>Select the next occurrence of the word or selection as well</source>
        <translation>Auch das nächste Vorkommen des Wortes oder der Auswahl markieren</translation>
    </message>
    <message>
        <source>Select All Occurrences</source>
        <translation>Alle Vorkommen markieren</translation>
    </message>
    <message>
        <source>Select every occurrence of the word or selection</source>
        <translation>Jedes Vorkommen des Wortes oder der Auswahl markieren</translation>
    </message>
    <message>
        <source>Complete Wo&amp;rd</source>
        <translation>Wort &amp;vervollständigen</translation>
    </message>
    <message>
        <source>List the words that complete the word before the cursor</source>
        <translation>Die Wörter auflisten, die das Wort vor dem Cursor vervollständigen</translation>
    </message>
    <message>
        <source>Delete &amp;Word</source>
        <translation>W&amp;ort löschen</translation>
    </message>
    <message>
        <source>Delete the current word</source>
        <translation>Das aktuelle Wort löschen</translation>
    </message>
    <message>
        <source>Delete &amp;Line</source>
        <translation>&amp;Zeile löschen</translation>
    </message>
    <message>
        <source>Delete the current line</source>
        <translation>Die aktuelle Zeile löschen</translation>
    </message>
    <message>
        <source>Delete To End of Line</source>
        <translation>Bis Zeilenende löschen</translation>
    </message>
    <message>
        <source>Delete from cursor to end of line</source>
        <translation>Vom Cursor bis zum Zeilenende löschen</translation>
    </message>
    <message>
        <source>Delete To Start of Line</source>
        <translation>Bis Zeilenanfang löschen</translation>
    </message>
    <message>
        <source>Delete from cursor to beginning of line</source>
        <translation>Vom Cursor bis zum Zeilenanfang löschen</translation>
    </message>
    <message>
        <source>&amp;Indent</source>
        <translation>E&amp;inrücken</translation>
    </message>
    <message>
        <source>Indent the selected text</source>
        <translation>Den markierten Text einrücken</translation>
    </message>
    <message>
        <source>&amp;Unindent</source>
        <translation>A&amp;usrücken</translation>
    </message>
    <message>
        <source>Unindent the selected text</source>
        <translation>Den markierten Text ausrücken</translation>
    </message>
    <message>
        <source>&amp;Upper Case</source>
        <translation>&amp;Großbuchstaben</translation>
    </message>
    <message>
        <source>Convert selected text to upper case</source>
        <translation>Den markierten Text in Großbuchstaben umwandeln</translation>
    </message>
    <message>
        <source>&amp;Lower Case</source>
        <translation>&amp;Kleinbuchstaben</translation>
    </message>
    <message>
        <source>Convert selected text to lower case</source>
        <translation>Den markierten Text in Kleinbuchstaben umwandeln</translation>
    </message>
    <message>
        <source>&amp;Invert Case</source>
        <translation>Groß-/Kleinschreibung &amp;umkehren</translation>
    </message>
    <message>
        <source>Invert case of the selected text</source>
        <translation>Groß- und Kleinschreibung des markierten Texts umkehren</translation>
    </message>
    <message>
        <source>&amp;Proper Case</source>
        <translation>&amp;Satzanfänge groß</translation>
    </message>
    <message>
        <source>Capitalize the first word of every sentence in the selected text</source>
        <translation>Das erste Wort jedes Satzes im markierten Text großschreiben</translation>
    </message>
    <message>
        <source>&amp;Capitalize Every Word</source>
        <translation>&amp;Jedes Wort groß</translation>
    </message>
    <message>
        <source>Capitalize the selected text</source>
        <translation>Jedes Wort des markierten Texts großschreiben</translation>
    </message>
    <message>
        <source>Insert &amp;Date/Time</source>
        <translation>&amp;Datum/Uhrzeit einfügen</translation>
    </message>
    <message>
        <source>Insert the date and time</source>
        <translation>Datum und Uhrzeit einfügen</translation>
    </message>
    <message>
        <source>Column &amp;Block Mode</source>
        <translation>&amp;Blockmarkierung (Spalten)</translation>
    </message>
    <message>
        <source>Toggle column block mode</source>
        <translation>Die spaltenweise Blockmarkierung ein- oder ausschalten</translation>
    </message>
    <message>
        <source>&amp;Find</source>
        <translation>&amp;Suchen</translation>
    </message>
    <message>
        <source>Find a text string</source>
        <translation>Einen Text suchen</translation>
    </message>
    <message>
        <source>Find &amp;Next</source>
        <translation>&amp;Weitersuchen</translation>
    </message>
    <message>
        <source>Find the next occurrence of the string</source>
        <translation>Das nächste Vorkommen des Texts suchen</translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;Ersetzen</translation>
    </message>
    <message>
        <source>Replace text string with another string</source>
        <translation>Einen Text durch einen anderen ersetzen</translation>
    </message>
    <message>
        <source>Fin&amp;d In Files</source>
        <translation>In &amp;Dateien suchen</translation>
    </message>
    <message>
        <source>Find text in disk files</source>
        <translation>Text in Dateien auf der Festplatte suchen</translation>
    </message>
    <message>
        <source>Replace &amp;In Files</source>
        <translation>In Dateien ersetze&amp;n</translation>
    </message>
    <message>
        <source>Replace text in disk files</source>
        <translation>Text in Dateien auf der Festplatte ersetzen</translation>
    </message>
    <message>
        <source>&amp;Go To Line</source>
        <translation>Gehe zu &amp;Zeile</translation>
    </message>
    <message>
        <source>Go to a line number</source>
        <translation>Zu einer Zeilennummer gehen</translation>
    </message>
    <message>
        <source>Go &amp;To Column</source>
        <translation>Gehe zu Spal&amp;te</translation>
    </message>
    <message>
        <source>Go to a column number</source>
        <translation>Zu einer Spaltennummer gehen</translation>
    </message>
    <message>
        <source>Go To S&amp;ymbol</source>
        <translation>Gehe zu S&amp;ymbol</translation>
    </message>
    <message>
        <source>Go to a function of the document by typing part of its name</source>
        <translation>Zu einer Funktion des Dokuments gehen, indem Sie einen Teil ihres Namens eingeben</translation>
    </message>
    <message>
        <source>Ne&amp;xt Change</source>
        <translation>Nächste Änderun&amp;g</translation>
    </message>
    <message>
        <source>Go to the next block of lines changed since the last commit</source>
        <translation>Zum nächsten seit dem letzten Commit geänderten Zeilenblock gehen</translation>
    </message>
    <message>
        <source>Pre&amp;vious Change</source>
        <translation>&amp;Vorige Änderung</translation>
    </message>
    <message>
        <source>Go to the previous block of lines changed since the last commit</source>
        <translation>Zum vorigen seit dem letzten Commit geänderten Zeilenblock gehen</translation>
    </message>
    <message>
        <source>Revert Ch&amp;ange</source>
        <translation>Änderung z&amp;urücknehmen</translation>
    </message>
    <message>
        <source>Give the changed block at the cursor back its text of the last commit</source>
        <translation>Dem geänderten Block am Cursor seinen Text aus dem letzten Commit zurückgeben</translation>
    </message>
    <message>
        <source>B&amp;lame Line</source>
        <translation>Zeilen&amp;herkunft</translation>
    </message>
    <message>
        <source>Show who last changed the line at the cursor, when and in which commit</source>
        <translation>Zeigen, wer die Zeile am Cursor zuletzt geändert hat, wann und in welchem Commit</translation>
    </message>
    <message>
        <source>&amp;Match Brace</source>
        <translation>Passende &amp;Klammer</translation>
    </message>
    <message>
        <source>Find the matching parenthesis or bracket</source>
        <translation>Die passende runde oder eckige Klammer finden</translation>
    </message>
    <message>
        <source>Go To D&amp;efinition</source>
        <translation>Gehe zu De&amp;finition</translation>
    </message>
    <message>
        <source>Go to where the name at the cursor is defined, as the language server finds it</source>
        <translation>Dorthin gehen, wo der Name am Cursor definiert ist, wie der Language Server es findet</translation>
    </message>
    <message>
        <source>Go To Dec&amp;laration</source>
        <translation>Gehe zu Deklar&amp;ation</translation>
    </message>
    <message>
        <source>Go to where the name at the cursor is declared, as the language server finds it</source>
        <translation>Dorthin gehen, wo der Name am Cursor deklariert ist, wie der Language Server es findet</translation>
    </message>
    <message>
        <source>Go B&amp;ack</source>
        <translation>Zu&amp;rück</translation>
    </message>
    <message>
        <source>Go back to where the cursor was before the last go to definition</source>
        <translation>Dorthin zurückgehen, wo der Cursor vor dem letzten Gehe zu Definition stand</translation>
    </message>
    <message>
        <source>Ne&amp;xt Diagnostic</source>
        <translation>Nächste &amp;Meldung</translation>
    </message>
    <message>
        <source>Go to the next error or warning the language server reports</source>
        <translation>Zum nächsten Fehler oder zur nächsten Warnung des Language Servers gehen</translation>
    </message>
    <message>
        <source>Pre&amp;vious Diagnostic</source>
        <translation>V&amp;orige Meldung</translation>
    </message>
    <message>
        <source>Go to the previous error or warning the language server reports</source>
        <translation>Zum vorigen Fehler oder zur vorigen Warnung des Language Servers gehen</translation>
    </message>
    <message>
        <source>Diagnostics Li&amp;st</source>
        <translation>Meldungsl&amp;iste</translation>
    </message>
    <message>
        <source>List the errors and warnings of the current file in the output window</source>
        <translation>Die Fehler und Warnungen der aktuellen Datei im Ausgabefenster auflisten</translation>
    </message>
    <message>
        <source>Bookmark &amp;1</source>
        <translation>Lesezeichen &amp;1</translation>
    </message>
    <message>
        <source>Bookmark &amp;2</source>
        <translation>Lesezeichen &amp;2</translation>
    </message>
    <message>
        <source>Bookmark &amp;3</source>
        <translation>Lesezeichen &amp;3</translation>
    </message>
    <message>
        <source>Bookmark &amp;4</source>
        <translation>Lesezeichen &amp;4</translation>
    </message>
    <message>
        <source>Bookmark &amp;5</source>
        <translation>Lesezeichen &amp;5</translation>
    </message>
    <message>
        <source>Bookmark &amp;6</source>
        <translation>Lesezeichen &amp;6</translation>
    </message>
    <message>
        <source>Bookmark &amp;7</source>
        <translation>Lesezeichen &amp;7</translation>
    </message>
    <message>
        <source>Bookmark &amp;8</source>
        <translation>Lesezeichen &amp;8</translation>
    </message>
    <message>
        <source>Bookmark &amp;9</source>
        <translation>Lesezeichen &amp;9</translation>
    </message>
    <message>
        <source>&amp;Clear Bookmarks</source>
        <translation>Lesezei&amp;chen entfernen</translation>
    </message>
    <message>
        <source>Clear all bokmarks</source>
        <translation>Alle Lesezeichen entfernen</translation>
    </message>
    <message>
        <source>&amp;Toolbar</source>
        <translation>&amp;Werkzeugleiste</translation>
    </message>
    <message>
        <source>Toggle display of the toolbar</source>
        <translation>Die Werkzeugleiste ein- oder ausblenden</translation>
    </message>
    <message>
        <source>&amp;Clip Lists</source>
        <translation>&amp;Textbausteine</translation>
    </message>
    <message>
        <source>Toggle display of clip lists</source>
        <translation>Die Textbausteine ein- oder ausblenden</translation>
    </message>
    <message>
        <source>&amp;Function List</source>
        <translation>&amp;Funktionsliste</translation>
    </message>
    <message>
        <source>View functions in the current file</source>
        <translation>Die Funktionen der aktuellen Datei anzeigen</translation>
    </message>
    <message>
        <source>&amp;Output Window</source>
        <translation>&amp;Ausgabefenster</translation>
    </message>
    <message>
        <source>Toggle display of the output window</source>
        <translation>Das Ausgabefenster ein- oder ausblenden</translation>
    </message>
    <message>
        <source>&amp;Ruler</source>
        <translation>&amp;Lineal</translation>
    </message>
    <message>
        <source>Toggle display of the ruler</source>
        <translation>Das Lineal ein- oder ausblenden</translation>
    </message>
    <message>
        <source>&amp;Line Numbers</source>
        <translation>&amp;Zeilennummern</translation>
    </message>
    <message>
        <source>Toggle display of line numbers</source>
        <translation>Die Zeilennummern ein- oder ausblenden</translation>
    </message>
    <message>
        <source>Boo&amp;kmark Numbers</source>
        <translation>Lesezeichen&amp;nummern</translation>
    </message>
    <message>
        <source>Toggle display of bookmark number icons in the margin</source>
        <translation>Die Nummern der Lesezeichen am Rand ein- oder ausblenden</translation>
    </message>
    <message>
        <source>&amp;Spaces &amp;&amp; Line Ends</source>
        <translation>Leerzeichen &amp;&amp; Zeilen&amp;enden</translation>
    </message>
    <message>
        <source>Toggle display of spaces and line ends</source>
        <translation>Leerzeichen und Zeilenenden ein- oder ausblenden</translation>
    </message>
    <message>
        <source>&amp;Right Margin</source>
        <translation>&amp;Rechter Rand</translation>
    </message>
    <message>
        <source>Toggle display of the right margin line</source>
        <translation>Die Linie des rechten Randes ein- oder ausblenden</translation>
    </message>
    <message>
        <source>Code &amp;Folding</source>
        <translation>Code-Faltun&amp;g</translation>
    </message>
    <message>
        <source>Toggle display of the fold margin</source>
        <translation>Den Faltungsrand ein- oder ausblenden</translation>
    </message>
    <message>
        <source>&amp;Fold All</source>
        <translation>Alles &amp;falten</translation>
    </message>
    <message>
        <source>Fold every foldable block</source>
        <translation>Jeden faltbaren Block falten</translation>
    </message>
    <message>
        <source>&amp;Unfold All</source>
        <translation>Alles &amp;entfalten</translation>
    </message>
    <message>
        <source>Unfold every folded block</source>
        <translation>Jeden gefalteten Block entfalten</translation>
    </message>
    <message>
        <source>&amp;Toggle Fold</source>
        <translation>Faltung &amp;umschalten</translation>
    </message>
    <message>
        <source>Fold or unfold the block at the cursor</source>
        <translation>Den Block am Cursor falten oder entfalten</translation>
    </message>
    <message>
        <source>&amp;Dark Colours</source>
        <translation>&amp;Dunkle Farben</translation>
    </message>
    <message>
        <source>Toggle the dark colours of the editor and the window</source>
        <translation>Die dunklen Farben des Editors und des Fensters ein- oder ausschalten</translation>
    </message>
    <message>
        <source>Command &amp;Palette</source>
        <translation>&amp;Befehlspalette</translation>
    </message>
    <message>
        <source>Find and run a command by typing part of its name</source>
        <translation>Einen Befehl finden und ausführen, indem Sie einen Teil seines Namens eingeben</translation>
    </message>
    <message>
        <source>&amp;Word Wrap</source>
        <translation>Zeilenumbru&amp;ch</translation>
    </message>
    <message>
        <source>Toggle word wrap</source>
        <translation>Den Zeilenumbruch ein- oder ausschalten</translation>
    </message>
    <message>
        <source>Reformat and Word Wrap &amp;Settings</source>
        <translation>&amp;Einstellungen für Umbruch und Formatierung</translation>
    </message>
    <message>
        <source>Change settings for reformatting and justification</source>
        <translation>Die Einstellungen für Umformatieren und Ausrichten ändern</translation>
    </message>
    <message>
        <source>Re&amp;format Paragraph</source>
        <translation>Absatz umf&amp;ormatieren</translation>
    </message>
    <message>
        <source>Reformat paragraph or selected text according to current settings</source>
        <translation>Den Absatz oder markierten Text nach den aktuellen Einstellungen umformatieren</translation>
    </message>
    <message>
        <source>&amp;Unformat Paragraph</source>
        <translation>Absatz zu einer Zeile &amp;verbinden</translation>
    </message>
    <message>
        <source>Convert paragraph or selected text to one long line</source>
        <translation>Den Absatz oder markierten Text in eine lange Zeile umwandeln</translation>
    </message>
    <message>
        <source>Align &amp;Left</source>
        <translation>&amp;Linksbündig</translation>
    </message>
    <message>
        <source>Left justify the selected text</source>
        <translation>Den markierten Text linksbündig ausrichten</translation>
    </message>
    <message>
        <source>Align &amp;Center</source>
        <translation>&amp;Zentriert</translation>
    </message>
    <message>
        <source>Center the selected text</source>
        <translation>Den markierten Text zentrieren</translation>
    </message>
    <message>
        <source>Align &amp;Right</source>
        <translation>&amp;Rechtsbündig</translation>
    </message>
    <message>
        <source>Right justify the selected text</source>
        <translation>Den markierten Text rechtsbündig ausrichten</translation>
    </message>
    <message>
        <source>&amp;Sort</source>
        <translation>&amp;Sortieren</translation>
    </message>
    <message>
        <source>Sort the current file</source>
        <translation>Die aktuelle Datei sortieren</translation>
    </message>
    <message>
        <source>Remove &amp;Leading Spaces</source>
        <translation>F&amp;ührende Leerzeichen entfernen</translation>
    </message>
    <message>
        <source>Remove spaces from the beginning of each line</source>
        <translation>Die Leerzeichen am Anfang jeder Zeile entfernen</translation>
    </message>
    <message>
        <source>Trim Trailin&amp;g Blanks</source>
        <translation>Leerraum am Zeilenende ent&amp;fernen</translation>
    </message>
    <message>
        <source>Remove the spaces and tabs at the end of each line</source>
        <translation>Die Leerzeichen und Tabulatoren am Ende jeder Zeile entfernen</translation>
    </message>
    <message>
        <source>Convert &amp;Multiple Spaces to Single Space</source>
        <translation>&amp;Mehrfache Leerzeichen zu einem zusammenfassen</translation>
    </message>
    <message>
        <source>Convert multiple spaces to a single space</source>
        <translation>Mehrfache Leerzeichen durch ein einzelnes ersetzen</translation>
    </message>
    <message>
        <source>&amp;Insert Text In Each Line</source>
        <translation>Text in &amp;jede Zeile einfügen</translation>
    </message>
    <message>
        <source>Insert text in each selected line</source>
        <translation>Text in jede markierte Zeile einfügen</translation>
    </message>
    <message>
        <source>Delete Te&amp;xt From Each Line</source>
        <translation>Te&amp;xt aus jeder Zeile löschen</translation>
    </message>
    <message>
        <source>Delete text from each selected line</source>
        <translation>Text aus jeder markierten Zeile löschen</translation>
    </message>
    <message>
        <source>Automatically &amp;Number Lines</source>
        <translation>Zeilen automatisch &amp;nummerieren</translation>
    </message>
    <message>
        <source>Automatically insert line numbers in text</source>
        <translation>Zeilennummern automatisch in den Text einfügen</translation>
    </message>
    <message>
        <source>In&amp;vert Lines</source>
        <translation>Zeilenfolge um&amp;kehren</translation>
    </message>
    <message>
        <source>Reverse the order of the selected lines</source>
        <translation>Die Reihenfolge der markierten Zeilen umkehren</translation>
    </message>
    <message>
        <source>Delete &amp;Blank Lines</source>
        <translation>Leerzeilen l&amp;öschen</translation>
    </message>
    <message>
        <source>Delete blank lines</source>
        <translation>Leerzeilen löschen</translation>
    </message>
    <message>
        <source>Insert File Names</source>
        <translation>Dateinamen einfügen</translation>
    </message>
    <message>
        <source>Insert selected file names</source>
        <translation>Ausgewählte Dateinamen einfügen</translation>
    </message>
    <message>
        <source>Convert &amp;Fixed Width To Delimited</source>
        <translation>Feste Breite in &amp;getrennte Felder</translation>
    </message>
    <message>
        <source>Convert fixed width data to delimited</source>
        <translation>Daten fester Breite in Daten mit Trennzeichen umwandeln</translation>
    </message>
    <message>
        <source>C&amp;onvert Delimited To Fixed Width</source>
        <translation>Getrennte Felder in feste &amp;Breite</translation>
    </message>
    <message>
        <source>Convert delimited data to fixed width</source>
        <translation>Daten mit Trennzeichen in Daten fester Breite umwandeln</translation>
    </message>
    <message>
        <source>List &amp;Distinct Lines</source>
        <translation>Verschiedene Zeilen auf&amp;listen</translation>
    </message>
    <message>
        <source>List distinct lines in the current file</source>
        <translation>Die verschiedenen Zeilen der aktuellen Datei auflisten</translation>
    </message>
    <message>
        <source>List Du&amp;plicate Lines</source>
        <translation>&amp;Doppelte Zeilen auflisten</translation>
    </message>
    <message>
        <source>List duplicate lines in the current file</source>
        <translation>Die doppelten Zeilen der aktuellen Datei auflisten</translation>
    </message>
    <message>
        <source>HTML Tid&amp;y</source>
        <translation>HTML T&amp;idy</translation>
    </message>
    <message>
        <source>Clean up and format HTML</source>
        <translation>HTML bereinigen und formatieren</translation>
    </message>
    <message>
        <source>Convert To &amp;HTML</source>
        <translation>In &amp;HTML umwandeln</translation>
    </message>
    <message>
        <source>Convert the current file to HTML</source>
        <translation>Die aktuelle Datei in HTML umwandeln</translation>
    </message>
    <message>
        <source>Remove HTML &amp;Tags</source>
        <translation>HTML-&amp;Tags entfernen</translation>
    </message>
    <message>
        <source>Remove HTML tags from the current file</source>
        <translation>Die HTML-Tags aus der aktuellen Datei entfernen</translation>
    </message>
    <message>
        <source>Extract &amp;E-mail Addresses</source>
        <translation>E-Mail-&amp;Adressen herausziehen</translation>
    </message>
    <message>
        <source>List all email addresses in the current file</source>
        <translation>Alle E-Mail-Adressen der aktuellen Datei auflisten</translation>
    </message>
    <message>
        <source>Extract &amp;URLs</source>
        <translation>&amp;URLs herausziehen</translation>
    </message>
    <message>
        <source>List all URLs in the current file</source>
        <translation>Alle URLs der aktuellen Datei auflisten</translation>
    </message>
    <message>
        <source>&amp;Spell Check</source>
        <translation>&amp;Rechtschreibprüfung</translation>
    </message>
    <message>
        <source>Spell check</source>
        <translation>Rechtschreibung prüfen</translation>
    </message>
    <message>
        <source>&amp;Thesaurus</source>
        <translation>&amp;Thesaurus</translation>
    </message>
    <message>
        <source>Thesaurus</source>
        <translation>Thesaurus</translation>
    </message>
    <message>
        <source>&amp;Document Statistics</source>
        <translation>&amp;Dokumentstatistik</translation>
    </message>
    <message>
        <source>Display word, line, character counts</source>
        <translation>Die Zahl der Wörter, Zeilen und Zeichen anzeigen</translation>
    </message>
    <message>
        <source>&amp;Word List</source>
        <translation>&amp;Wortliste</translation>
    </message>
    <message>
        <source>List all words and count their occurences in the current file</source>
        <translation>Alle Wörter der aktuellen Datei auflisten und ihre Vorkommen zählen</translation>
    </message>
    <message>
        <source>&amp;ASCII Table</source>
        <translation>&amp;ASCII-Tabelle</translation>
    </message>
    <message>
        <source>View an ASCII table</source>
        <translation>Eine ASCII-Tabelle anzeigen</translation>
    </message>
    <message>
        <source>Windows &amp;Error Code List</source>
        <translation>Windows-&amp;Fehlercodes</translation>
    </message>
    <message>
        <source>View list of Windows error codes</source>
        <translation>Die Liste der Windows-Fehlercodes anzeigen</translation>
    </message>
    <message>
        <source>&amp;HTML Color Picker</source>
        <translation>&amp;HTML-Farbwähler</translation>
    </message>
    <message>
        <source>Pick color from chart</source>
        <translation>Eine Farbe aus der Tafel wählen</translation>
    </message>
    <message>
        <source>&amp;Calculator</source>
        <translation>Ta&amp;schenrechner</translation>
    </message>
    <message>
        <source>Use an arithmetic calculator</source>
        <translation>Einen Taschenrechner benutzen</translation>
    </message>
    <message>
        <source>&amp;Number Converter</source>
        <translation>&amp;Zahlenumrechner</translation>
    </message>
    <message>
        <source>Convert numbers between various formats</source>
        <translation>Zahlen zwischen verschiedenen Formaten umrechnen</translation>
    </message>
    <message>
        <source>&amp;Run DOS Command</source>
        <translation>&amp;Konsolenbefehl ausführen</translation>
    </message>
    <message>
        <source>Run a DOS command and capture the output</source>
        <translation>Einen Konsolenbefehl ausführen und seine Ausgabe auffangen</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>Set program options</source>
        <translation>Die Optionen des Programms einstellen</translation>
    </message>
    <message>
        <source>Configure &amp;User Tools</source>
        <translation>&amp;Benutzerwerkzeuge einrichten</translation>
    </message>
    <message>
        <source>Edit the list of user tools</source>
        <translation>Die Liste der Benutzerwerkzeuge bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Next Window</source>
        <translation>&amp;Nächstes Fenster</translation>
    </message>
    <message>
        <source>Next window</source>
        <translation>Nächstes Fenster</translation>
    </message>
    <message>
        <source>&amp;Previous Window</source>
        <translation>&amp;Voriges Fenster</translation>
    </message>
    <message>
        <source>Previous window</source>
        <translation>Voriges Fenster</translation>
    </message>
    <message>
        <source>Window &amp;List</source>
        <translation>Fenster&amp;liste</translation>
    </message>
    <message>
        <source>Select from a list of all open files</source>
        <translation>Aus einer Liste aller offenen Dateien wählen</translation>
    </message>
    <message>
        <source>Split &amp;Horizontal</source>
        <translation>&amp;Horizontal teilen</translation>
    </message>
    <message>
        <source>Split the current file horizontally</source>
        <translation>Die aktuelle Datei horizontal teilen</translation>
    </message>
    <message>
        <source>Split &amp;Vertical</source>
        <translation>V&amp;ertikal teilen</translation>
    </message>
    <message>
        <source>Split the current file vertically</source>
        <translation>Die aktuelle Datei vertikal teilen</translation>
    </message>
    <message>
        <source>&amp;Unsplit</source>
        <translation>Teilung &amp;aufheben</translation>
    </message>
    <message>
        <source>Unsplit the current file</source>
        <translation>Die Teilung der aktuellen Datei aufheben</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Inhalt</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>About Vellumo</source>
        <translation>Über Vellumo</translation>
    </message>
    <message>
        <source>Insert Mode</source>
        <translation>Einfügemodus</translation>
    </message>
    <message>
        <source>Toggle between insert and overwrite mode</source>
        <translation>Zwischen Einfüge- und Überschreibmodus wechseln</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>File related commands</source>
        <translation>Befehle für Dateien</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Search</source>
        <translation>&amp;Suchen</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Text</source>
        <translation>&amp;Text</translation>
    </message>
    <message>
        <source>T&amp;ools</source>
        <translation>E&amp;xtras</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>&amp;Fenster</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Help topics</source>
        <translation>Hilfethemen</translation>
    </message>
    <message>
        <source>C&amp;hange Case</source>
        <translation>&amp;Groß-/Kleinschreibung</translation>
    </message>
    <message>
        <source>Toggle &amp;Bookmark</source>
        <translation>&amp;Lesezeichen setzen/entfernen</translation>
    </message>
    <message>
        <source>Go To Boo&amp;kmark</source>
        <translation>Zu Lesezeichen s&amp;pringen</translation>
    </message>
    <message>
        <source>Fol&amp;ding</source>
        <translation>Falt&amp;ung</translation>
    </message>
    <message>
        <source>&amp;Change Case</source>
        <translation>&amp;Groß-/Kleinschreibung</translation>
    </message>
</context>
<context>
    <name>DialogButtons</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
</context>
<context>
    <name>DocumentFiles</name>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
</context>
<context>
    <name>DocumentTabs</name>
    <message>
        <source>Save changes to %1?</source>
        <translation>Änderungen an %1 speichern?</translation>
    </message>
</context>
<context>
    <name>EncodingCommands</name>
    <message>
        <source>Reopening %1 in another encoding will cancel changes to the file.</source>
        <translation>Wenn %1 in einer anderen Kodierung neu geöffnet wird, gehen die Änderungen an der Datei verloren.</translation>
    </message>
    <message>
        <source>Do you want to proceed?</source>
        <translation>Wollen Sie fortfahren?</translation>
    </message>
</context>
<context>
    <name>FileCommands</name>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Insert File</source>
        <translation>Datei einfügen</translation>
    </message>
    <message>
        <source>Reloading %1 will cancel changes to the file.</source>
        <translation>Wenn %1 neu geladen wird, gehen die Änderungen an der Datei verloren.</translation>
    </message>
    <message>
        <source>Do you want to proceed?</source>
        <translation>Wollen Sie fortfahren?</translation>
    </message>
</context>
<context>
    <name>LspClient</name>
    <message>
        <source>No language server: &quot;%1&quot; could not be started</source>
        <translation>Kein Language Server: „%1“ konnte nicht gestartet werden</translation>
    </message>
    <message>
        <source>The language server %1 was cut off: %2</source>
        <translation>Die Verbindung zum Language Server %1 ist abgebrochen: %2</translation>
    </message>
    <message>
        <source>The language server %1 %2 too often and is not started again</source>
        <translation>Der Language Server %1 %2 zu oft und wird nicht wieder gestartet</translation>
    </message>
    <message>
        <source>The language server %1 %2; it is started again</source>
        <translation>Der Language Server %1 %2; er wird neu gestartet</translation>
    </message>
    <message>
        <source>The language server did not answer</source>
        <translation>Der Language Server hat nicht geantwortet</translation>
    </message>
    <message>
        <source>it does not answer</source>
        <translation>antwortet nicht</translation>
    </message>
</context>
<context>
    <name>LspWorkspace</name>
    <message>
        <source>No diagnostics</source>
        <translation>Keine Meldungen</translation>
    </message>
    <message>
        <source>Diagnostics of %1</source>
        <translation>Meldungen zu %1</translation>
    </message>
    <message numerus="yes">
        <source>  %n diagnostic(s)</source>
        <translation>
            <numerusform>  %n Meldung</numerusform>
            <numerusform>  %n Meldungen</numerusform>
        </translation>
    </message>
    <message>
        <source>No language server for this file</source>
        <translation>Kein Language Server für diese Datei</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Nicht gefunden</translation>
    </message>
    <message>
        <source>The language server is not running</source>
        <translation>Der Language Server läuft nicht</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
</context>
<context>
    <name>PickerBox</name>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>note</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>hint</source>
        <translation>Tipp</translation>
    </message>
</context>
<context>
    <name>QuickOpen</name>
    <message>
        <source>Quick Open</source>
        <translation>Schnell öffnen</translation>
    </message>
    <message>
        <source>Type part of a file&apos;s name or path</source>
        <translation>Geben Sie einen Teil des Dateinamens oder Pfads ein</translation>
    </message>
    <message>
        <source>open</source>
        <translation>offen</translation>
    </message>
    <message>
        <source>recent</source>
        <translation>zuletzt</translation>
    </message>
    <message>
        <source>Listing the files of %1...</source>
        <translation>Die Dateien von %1 werden aufgelistet...</translation>
    </message>
    <message>
        <source>Listing files</source>
        <translation>Dateien auflisten</translation>
    </message>
    <message>
        <source>1 more file in the project</source>
        <translation>1 weitere Datei im Projekt</translation>
    </message>
    <message>
        <source>%1 more files in the project</source>
        <translation>%1 weitere Dateien im Projekt</translation>
    </message>
</context>
<context>
    <name>SearchDialogs</name>
    <message>
        <source>Not found</source>
        <translation>Nicht gefunden</translation>
    </message>
    <message>
        <source>Not found - continue search from top of file?</source>
        <translation>Nicht gefunden – die Suche am Anfang der Datei fortsetzen?</translation>
    </message>
    <message>
        <source>Find In Files</source>
        <translation>In Dateien suchen</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Searching in %1</source>
        <translation>Suche in %1</translation>
    </message>
    <message>
        <source>Files searched: %1</source>
        <translation>Durchsuchte Dateien: %1</translation>
    </message>
    <message>
        <source>Lines found: %1</source>
        <translation>Gefundene Zeilen: %1</translation>
    </message>
    <message>
        <source>Searching</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>&amp;Find</source>
        <translation>&amp;Suchen</translation>
    </message>
    <message>
        <source>&amp;Browse</source>
        <translation>&amp;Durchsuchen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Find text:</source>
        <translation>Suchtext:</translation>
    </message>
    <message>
        <source>In files:</source>
        <translation>In Dateien:</translation>
    </message>
    <message>
        <source>Directory:</source>
        <translation>Ordner:</translation>
    </message>
    <message>
        <source>&amp;Regular e&amp;xpression</source>
        <translation>&amp;Regulärer Ausdruck</translation>
    </message>
    <message>
        <source>&amp;Match case</source>
        <translation>Groß-/Kleinschreibung &amp;beachten</translation>
    </message>
    <message>
        <source>&amp;Whole word only</source>
        <translation>Nur ganze W&amp;örter</translation>
    </message>
    <message>
        <source>Search s&amp;ubdirectories</source>
        <translation>&amp;Unterordner durchsuchen</translation>
    </message>
    <message>
        <source> Display results in </source>
        <translation> Ergebnisse zeigen </translation>
    </message>
    <message>
        <source>&amp;Output window</source>
        <translation>Ausgabe&amp;fenster</translation>
    </message>
    <message>
        <source>New &amp;editor window</source>
        <translation>Neues &amp;Editorfenster</translation>
    </message>
    <message>
        <source>Directory not found: %1</source>
        <translation>Ordner nicht gefunden: %1</translation>
    </message>
    <message>
        <source>Invalid regular expression</source>
        <translation>Ungültiger regulärer Ausdruck</translation>
    </message>
    <message>
        <source>Invalid search text: %1</source>
        <translation>Ungültiger Suchtext: %1</translation>
    </message>
    <message>
        <source>A search in files is running</source>
        <translation>Eine Suche in Dateien läuft</translation>
    </message>
    <message>
        <source>Replacing</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Replace In Files</source>
        <translation>In Dateien ersetzen</translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;Ersetzen</translation>
    </message>
    <message>
        <source>Replace with:</source>
        <translation>Ersetzen durch:</translation>
    </message>
    <message>
        <source>Search subdirectories</source>
        <translation>Unterordner durchsuchen</translation>
    </message>
    <message>
        <source>Files searched: %1   Replacements: %2 (Cancel stops)</source>
        <translation>Durchsuchte Dateien: %1   Ersetzungen: %2 (Abbrechen hält an)</translation>
    </message>
    <message>
        <source>File %1 is open - 
no replacement will be done</source>
        <translation>Die Datei %1 ist geöffnet –
in ihr wird nichts ersetzt</translation>
    </message>
    <message>
        <source>Unable to open file for writing: %1</source>
        <translation>Die Datei lässt sich nicht zum Schreiben öffnen: %1</translation>
    </message>
    <message>
        <source>File %1 changed while it was being read - 
no replacement was done</source>
        <translation>Die Datei %1 hat sich beim Lesen geändert –
in ihr wurde nichts ersetzt</translation>
    </message>
    <message>
        <source> Search type </source>
        <translation> Suchart </translation>
    </message>
    <message>
        <source>&amp;Literal</source>
        <translation>Wörtli&amp;ch</translation>
    </message>
    <message>
        <source>&amp;Soundex</source>
        <translation>S&amp;oundex</translation>
    </message>
    <message>
        <source>&amp;Approximate</source>
        <translation>&amp;Ähnlich</translation>
    </message>
    <message>
        <source>Maximum errors:</source>
        <translation>Höchstens Fehler:</translation>
    </message>
    <message>
        <source> Type of search </source>
        <translation> Art der Suche </translation>
    </message>
    <message>
        <source>Regular e&amp;xpression</source>
        <translation>Regulärer A&amp;usdruck</translation>
    </message>
    <message>
        <source>Find in Files</source>
        <translation>In Dateien suchen</translation>
    </message>
</context>
<context>
    <name>SymbolPicker</name>
    <message>
        <source>Go To Symbol</source>
        <translation>Gehe zu Symbol</translation>
    </message>
    <message>
        <source>Type part of a function&apos;s name</source>
        <translation>Geben Sie einen Teil des Funktionsnamens ein</translation>
    </message>
    <message>
        <source>No functions found</source>
        <translation>Keine Funktionen gefunden</translation>
    </message>
    <message>
        <source>Finding the functions...</source>
        <translation>Die Funktionen werden gesucht...</translation>
    </message>
    <message>
        <source>Finding the functions</source>
        <translation>Funktionen suchen</translation>
    </message>
    <message>
        <source>line %1</source>
        <translation>Zeile %1</translation>
    </message>
</context>
<context>
    <name>TfrmFavorites</name>
    <message>
        <source>Favorites</source>
        <translation>Favoriten</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>&amp;Add File(s)</source>
        <translation>&amp;Datei(en) hinzufügen</translation>
    </message>
    <message>
        <source>Add A&amp;ctive File</source>
        <translation>A&amp;ktive Datei hinzufügen</translation>
    </message>
    <message>
        <source>Add All &amp;Open Files</source>
        <translation>Alle offenen Dateien hin&amp;zufügen</translation>
    </message>
    <message>
        <source>Add &amp;Folder</source>
        <translation>&amp;Ordner hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>Schlie&amp;ßen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Add to Favorites</source>
        <translation>Zu den Favoriten hinzufügen</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Ordner hinzufügen</translation>
    </message>
</context>
<context>
    <name>TfrmFind</name>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>&amp;Find</source>
        <translation>&amp;Suchen</translation>
    </message>
    <message>
        <source>Cou&amp;nt</source>
        <translation>&amp;Zählen</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>Schlie&amp;ßen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Fi&amp;nd what:</source>
        <translation>Suchen &amp;nach:</translation>
    </message>
    <message>
        <source>Regular e&amp;xpression</source>
        <translation>Regulärer A&amp;usdruck</translation>
    </message>
    <message>
        <source> Find scope </source>
        <translation> Suchbereich </translation>
    </message>
    <message>
        <source>From cursor do&amp;wn</source>
        <translation>Ab Cursor ab&amp;wärts</translation>
    </message>
    <message>
        <source>Enti&amp;re file</source>
        <translation>Ganze &amp;Datei</translation>
    </message>
    <message>
        <source>All o&amp;pen files</source>
        <translation>Alle o&amp;ffenen Dateien</translation>
    </message>
    <message>
        <source>&amp;Match case</source>
        <translation>Groß-/Kleinschreibung &amp;beachten</translation>
    </message>
    <message>
        <source>&amp;Whole word only</source>
        <translation>Nur ganze W&amp;örter</translation>
    </message>
    <message>
        <source>&amp;Display list of results</source>
        <translation>Ergebnis&amp;liste anzeigen</translation>
    </message>
    <message>
        <source>In &amp;output window</source>
        <translation>Im &amp;Ausgabefenster</translation>
    </message>
    <message>
        <source>In new &amp;editor window</source>
        <translation>In neuem &amp;Editorfenster</translation>
    </message>
    <message>
        <source>%1 occurrences found from cursor down</source>
        <translation>%1 Vorkommen ab dem Cursor abwärts gefunden</translation>
    </message>
    <message>
        <source>%1 occurrences found</source>
        <translation>%1 Vorkommen gefunden</translation>
    </message>
    <message>
        <source>No search text has been entered</source>
        <translation>Es wurde kein Suchtext eingegeben</translation>
    </message>
</context>
<context>
    <name>TfrmGoToLine</name>
    <message>
        <source>Go To Line</source>
        <translation>Gehe zu Zeile</translation>
    </message>
    <message>
        <source>Go To Column</source>
        <translation>Gehe zu Spalte</translation>
    </message>
    <message>
        <source>Number:</source>
        <translation>Nummer:</translation>
    </message>
    <message>
        <source>&amp;Go to given line number</source>
        <translation>Zur angegebenen Zeilennummer &amp;gehen</translation>
    </message>
    <message>
        <source>Move &amp;up given number of lines</source>
        <translation>Um die angegebene Zahl Zeilen nach &amp;oben</translation>
    </message>
    <message>
        <source>Move &amp;down given number of lines</source>
        <translation>Um die angegebene Zahl Zeilen nach &amp;unten</translation>
    </message>
    <message>
        <source>&amp;Go to given column number</source>
        <translation>Zur angegebenen Spaltennummer &amp;gehen</translation>
    </message>
    <message>
        <source>Move &amp;left given number of columns</source>
        <translation>Um die angegebene Zahl Spalten nach &amp;links</translation>
    </message>
    <message>
        <source>Move &amp;right given number of columns</source>
        <translation>Um die angegebene Zahl Spalten nach &amp;rechts</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>Schlie&amp;ßen</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>Toolbar</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>Clip Lists</source>
        <translation>Textbausteine</translation>
    </message>
    <message>
        <source>Output Window</source>
        <translation>Ausgabefenster</translation>
    </message>
    <message>
        <source>The encoding: click to reopen or save in another</source>
        <translation>Die Kodierung: klicken, um in einer anderen neu zu öffnen oder zu speichern</translation>
    </message>
    <message>
        <source>The line ends: click to convert them</source>
        <translation>Die Zeilenenden: klicken, um sie umzuwandeln</translation>
    </message>
    <message>
        <source> Line %1, Col %2</source>
        <translation> Zeile %1, Spalte %2</translation>
    </message>
    <message>
        <source> Lines: %1</source>
        <translation> Zeilen: %1</translation>
    </message>
    <message>
        <source>Binary file -</source>
        <translation>Binärdatei -</translation>
    </message>
    <message>
        <source> Read-only</source>
        <translation> Schreibgeschützt</translation>
    </message>
    <message>
        <source>Mixed</source>
        <translation>Gemischt</translation>
    </message>
    <message>
        <source> Position %1</source>
        <translation> Position %1</translation>
    </message>
    <message>
        <source> Chars: %1</source>
        <translation> Zeichen: %1</translation>
    </message>
    <message>
        <source>No document is open</source>
        <translation>Kein Dokument ist geöffnet</translation>
    </message>
    <message>
        <source>The document is read-only</source>
        <translation>Das Dokument ist schreibgeschützt</translation>
    </message>
    <message>
        <source>Work on the document is running</source>
        <translation>Am Dokument läuft eine Arbeit</translation>
    </message>
    <message>
        <source>Nothing is selected</source>
        <translation>Nichts ist markiert</translation>
    </message>
    <message>
        <source>Not for a binary file</source>
        <translation>Nicht für eine Binärdatei</translation>
    </message>
    <message>
        <source>Only one document is open</source>
        <translation>Nur ein Dokument ist geöffnet</translation>
    </message>
</context>
<context>
    <name>TfrmOptions</name>
    <message>
        <source>%1, %2 points</source>
        <translation>%1, %2 Punkt</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Options pages</source>
        <translation>Seiten der Optionen</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Fonts &amp;&amp; Colors</source>
        <translation>Schriften &amp;&amp; Farben</translation>
    </message>
    <message>
        <source>File Associations</source>
        <translation>Dateizuordnungen</translation>
    </message>
    <message>
        <source>File Types</source>
        <translation>Dateitypen</translation>
    </message>
    <message>
        <source>Backup files before saving</source>
        <translation>Vor dem Speichern eine Sicherungskopie anlegen</translation>
    </message>
    <message>
        <source>Backup file will be saved in the same directory
as the original with &apos;.BAK&apos; added to the name.</source>
        <translation>Die Sicherungskopie liegt im selben Ordner wie das
Original, mit angehängtem „.BAK“ im Namen.</translation>
    </message>
    <message>
        <source>Autosave interval in minutes
(0 for no automatic save)</source>
        <translation>Automatisch speichern alle … Minuten
(0 für kein automatisches Speichern)</translation>
    </message>
    <message>
        <source>Encoding of files that are not UTF-8</source>
        <translation>Kodierung von Dateien, die nicht UTF-8 sind</translation>
    </message>
    <message>
        <source>Reload open files at startup</source>
        <translation>Offene Dateien beim Start wieder öffnen</translation>
    </message>
    <message>
        <source>Open files with word wrap on</source>
        <translation>Dateien mit Zeilenumbruch öffnen</translation>
    </message>
    <message>
        <source>Minimize when last file is closed</source>
        <translation>Minimieren, wenn die letzte Datei geschlossen ist</translation>
    </message>
    <message>
        <source>Minimize to system tray</source>
        <translation>In den Systembereich minimieren</translation>
    </message>
    <message>
        <source>Always stay on top</source>
        <translation>Immer im Vordergrund</translation>
    </message>
    <message>
        <source>(Takes effect next time program is started)</source>
        <translation>(Wirkt ab dem nächsten Programmstart)</translation>
    </message>
    <message>
        <source>Use syntax highlighting</source>
        <translation>Syntaxhervorhebung verwenden</translation>
    </message>
    <message>
        <source>Highlight URLs and e-mail addresses</source>
        <translation>URLs und E-Mail-Adressen hervorheben</translation>
    </message>
    <message>
        <source>Persistent blocks</source>
        <translation>Markierung bleibt beim Bewegen</translation>
    </message>
    <message>
        <source>Overwrite blocks</source>
        <translation>Markierung wird überschrieben</translation>
    </message>
    <message>
        <source>Find/replace dialogs default to word under cursor</source>
        <translation>Suchen/Ersetzen beginnt mit dem Wort am Cursor</translation>
    </message>
    <message>
        <source>Mark other occurrences of the word under cursor</source>
        <translation>Weitere Vorkommen des Wortes am Cursor markieren</translation>
    </message>
    <message>
        <source>Mark spaces and tabs at line ends</source>
        <translation>Leerzeichen und Tabulatoren am Zeilenende markieren</translation>
    </message>
    <message>
        <source>Show completions after three typed letters</source>
        <translation>Vervollständigung nach drei getippten Buchstaben zeigen</translation>
    </message>
    <message>
        <source>Mark lines changed since the last commit</source>
        <translation>Seit dem letzten Commit geänderte Zeilen markieren</translation>
    </message>
    <message>
        <source>Mark staged changes too (compare with the last commit)</source>
        <translation>Auch vorgemerkte Änderungen markieren (gegen den letzten Commit)</translation>
    </message>
    <message>
        <source>Use language servers (diagnostics, go to definition)</source>
        <translation>Language Server verwenden (Meldungen, Gehe zu Definition)</translation>
    </message>
    <message>
        <source> Default directory for file open</source>
        <translation> Standardordner zum Öffnen von Dateien</translation>
    </message>
    <message>
        <source>Directory of last open file</source>
        <translation>Ordner der zuletzt geöffneten Datei</translation>
    </message>
    <message>
        <source>Directory of currently active file</source>
        <translation>Ordner der aktiven Datei</translation>
    </message>
    <message>
        <source> File name tabs </source>
        <translation> Reiter mit Dateinamen </translation>
    </message>
    <message>
        <source> Style </source>
        <translation> Stil </translation>
    </message>
    <message>
        <source>Tabs</source>
        <translation>Reiter</translation>
    </message>
    <message>
        <source>Buttons</source>
        <translation>Schaltflächen</translation>
    </message>
    <message>
        <source>Flat Buttons</source>
        <translation>Flache Schaltflächen</translation>
    </message>
    <message>
        <source>Show full path names</source>
        <translation>Vollständige Pfade zeigen</translation>
    </message>
    <message>
        <source>Stack tabs if too many for one line</source>
        <translation>Reiter mehrzeilig, wenn eine Zeile nicht reicht</translation>
    </message>
    <message>
        <source>Replace tabs with spaces</source>
        <translation>Tabulatoren durch Leerzeichen ersetzen</translation>
    </message>
    <message>
        <source>Number of spaces per tab</source>
        <translation>Leerzeichen pro Tabulator</translation>
    </message>
    <message>
        <source>Auto-indent to match last line</source>
        <translation>Automatisch wie die vorige Zeile einrücken</translation>
    </message>
    <message>
        <source>Indent/unindent spaces</source>
        <translation>Leerzeichen beim Ein-/Ausrücken</translation>
    </message>
    <message>
        <source>Current background color</source>
        <translation>Aktuelle Hintergrundfarbe</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Ändern</translation>
    </message>
    <message>
        <source>Colo&amp;r</source>
        <translation>Fa&amp;rbe</translation>
    </message>
    <message>
        <source> Screen font </source>
        <translation> Bildschirmschrift </translation>
    </message>
    <message>
        <source> Printer font </source>
        <translation> Druckerschrift </translation>
    </message>
    <message>
        <source>For screen fonts, only monospaced (fixed-pitch) fonts can 
be selected. In addition, bold and italic styles are not 
supported for screen fonts and will be ignored if selected.</source>
        <translation>Als Bildschirmschrift lassen sich nur nichtproportionale Schriften 
(feste Zeichenbreite) wählen. Fett und kursiv werden für 
Bildschirmschriften nicht unterstützt und ignoriert.</translation>
    </message>
    <message>
        <source> Editor background color </source>
        <translation> Hintergrundfarbe des Editors </translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Wählen</translation>
    </message>
    <message>
        <source> Highlight current line </source>
        <translation> Aktuelle Zeile hervorheben </translation>
    </message>
    <message>
        <source>No highlight</source>
        <translation>Keine Hervorhebung</translation>
    </message>
    <message>
        <source>Background color</source>
        <translation>Hintergrundfarbe</translation>
    </message>
    <message>
        <source>Outline</source>
        <translation>Umrahmung</translation>
    </message>
    <message>
        <source>Editor background color</source>
        <translation>Hintergrundfarbe des Editors</translation>
    </message>
    <message>
        <source>Highlight current line</source>
        <translation>Aktuelle Zeile hervorheben</translation>
    </message>
    <message>
        <source>Current file associations</source>
        <translation>Aktuelle Dateizuordnungen</translation>
    </message>
    <message>
        <source>Add extension</source>
        <translation>Endung hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>Hin&amp;zufügen</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>File types to be listed in the File Open dialog</source>
        <translation>Dateitypen, die der Dialog zum Öffnen anbietet</translation>
    </message>
    <message>
        <source>File types</source>
        <translation>Dateitypen</translation>
    </message>
    <message>
        <source>File Specification</source>
        <translation>Dateimuster</translation>
    </message>
    <message>
        <source>File Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>D&amp;elete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Move &amp;Up</source>
        <translation>Nach &amp;oben</translation>
    </message>
    <message>
        <source>Move &amp;Down</source>
        <translation>Nach &amp;unten</translation>
    </message>
    <message>
        <source>Screen Font</source>
        <translation>Bildschirmschrift</translation>
    </message>
    <message>
        <source>Printer Font</source>
        <translation>Druckerschrift</translation>
    </message>
    <message>
        <source>Screen Font Color</source>
        <translation>Farbe der Bildschirmschrift</translation>
    </message>
    <message>
        <source>Printer Font Color</source>
        <translation>Farbe der Druckerschrift</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a file extension: use letters, digits, &quot;_&quot;, &quot;+&quot; and &quot;-&quot; only.</source>
        <translation>„%1“ ist keine Dateiendung: nur Buchstaben, Ziffern, „_“, „+“ und „-“ sind erlaubt.</translation>
    </message>
    <message>
        <source>Are you sure you want to delete %1?</source>
        <translation>Wollen Sie %1 wirklich löschen?</translation>
    </message>
</context>
<context>
    <name>TfrmReplace</name>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>&amp;Find Next</source>
        <translation>&amp;Weitersuchen</translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;Ersetzen</translation>
    </message>
    <message>
        <source>Replace &amp;All</source>
        <translation>&amp;Alle ersetzen</translation>
    </message>
    <message>
        <source>&amp;Delete Lines</source>
        <translation>&amp;Zeilen löschen</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>Schlie&amp;ßen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Fi&amp;nd what:</source>
        <translation>Suchen &amp;nach:</translation>
    </message>
    <message>
        <source>Re&amp;place with:</source>
        <translation>Ersetzen &amp;durch:</translation>
    </message>
    <message>
        <source> Replace scope </source>
        <translation> Bereich </translation>
    </message>
    <message>
        <source>From &amp;cursor down</source>
        <translation>Ab Cursor abwä&amp;rts</translation>
    </message>
    <message>
        <source>&amp;Entire file</source>
        <translation>&amp;Ganze Datei</translation>
    </message>
    <message>
        <source>Selected text &amp;only</source>
        <translation>Nur markierter &amp;Text</translation>
    </message>
    <message>
        <source>A&amp;ll open files</source>
        <translation>Alle o&amp;ffenen Dateien</translation>
    </message>
    <message>
        <source>&amp;Match case</source>
        <translation>Groß-/Kleinschreibung &amp;beachten</translation>
    </message>
    <message>
        <source>&amp;Whole word only</source>
        <translation>Nur ganze W&amp;örter</translation>
    </message>
    <message>
        <source>No text is selected</source>
        <translation>Es ist kein Text markiert</translation>
    </message>
    <message>
        <source>Not found.</source>
        <translation>Nicht gefunden.</translation>
    </message>
    <message>
        <source>Replaced %1 occurrences</source>
        <translation>%1 Vorkommen ersetzt</translation>
    </message>
    <message>
        <source>Deleted %1 lines</source>
        <translation>%1 Zeilen gelöscht</translation>
    </message>
    <message>
        <source>Replaced %1 occurrences in %2 files</source>
        <translation>%1 Vorkommen in %2 Dateien ersetzt</translation>
    </message>
    <message>
        <source>Deleted %1 lines in %2 files</source>
        <translation>%1 Zeilen in %2 Dateien gelöscht</translation>
    </message>
    <message>
        <source>Replacing</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Deleting</source>
        <translation>Löschen</translation>
    </message>
</context>
<context>
    <name>WindowList</name>
    <message>
        <source>Select File</source>
        <translation>Datei wählen</translation>
    </message>
    <message>
        <source>Open files</source>
        <translation>Offene Dateien</translation>
    </message>
    <message>
        <source>&amp;Select</source>
        <translation>&amp;Wählen</translation>
    </message>
    <message>
        <source>S&amp;ort</source>
        <translation>&amp;Sortieren</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>Schlie&amp;ßen</translation>
    </message>
</context>
<context>
    <name>WordCompletion</name>
    <message>
        <source>Gathering words</source>
        <translation>Wörter sammeln</translation>
    </message>
</context>
</TS>

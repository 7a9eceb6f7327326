<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="el_GR">
<context>
    <name>Annotation</name>
    <message>
        <source>Already saved at </source>
        <translation>Έχει ήδη αποθηκευτεί στο </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Άνοιγμα</translation>
    </message>
    <message>
        <source>The picture could not be saved.</source>
        <translation>Δεν ήταν δυνατή η αποθήκευση της εικόνας.</translation>
    </message>
</context>
<context>
    <name>CheckOverlay</name>
    <message>
        <source>Different versions are not supported.</source>
        <translation>Διαφορετικές εκδόσεις δεν υποστηρίζονται.</translation>
    </message>
    <message>
        <source>Forbidden Connection.</source>
        <translation>Η σύνδεση απαγορεύεται.</translation>
    </message>
    <message>
        <source>Please check the display version.</source>
        <translation>Ελέγξτε την έκδοση της οθόνης.</translation>
    </message>
</context>
<context>
    <name>ConnectingFailed</name>
    <message>
        <source>Connection Error</source>
        <translation>Σφάλμα σύνδεσης</translation>
    </message>
    <message>
        <source>Please check the Internet connection and try again.</source>
        <translation>Ελέγξτε τη σύνδεση στο Διαδίκτυο και δοκιμάστε ξανά.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ConnectingPage</name>
    <message>
        <source>Connecting...</source>
        <translation>Σύνδεση...</translation>
    </message>
</context>
<context>
    <name>ConnectionForm</name>
    <message>
        <source>Room list</source>
        <translation>Λίστα αιθουσών</translation>
    </message>
    <message>
        <source>e.g. 192.168.43.1</source>
        <translation>π.χ. 192.168.43.1</translation>
    </message>
    <message>
        <source>Can’t Find Any Room</source>
        <translation>Δεν βρέθηκε καμία αίθουσα</translation>
    </message>
    <message>
        <source>Please check the display and your device are connected to the same Wi-Fi network.</source>
        <translation>Ελέγξτε ότι η οθόνη και η συσκευή σας είναι συνδεδεμένες στο ίδιο δίκτυο Wi-Fi.</translation>
    </message>
    <message>
        <source>Connect Wifi network</source>
        <translation>Σύνδεση σε δίκτυο Wi-Fi</translation>
    </message>
    <message>
        <source>Please connect Wifi network &quot;</source>
        <translation>Συνδεθείτε στο δίκτυο Wi-Fi «</translation>
    </message>
    <message>
        <source>&quot; with the display.</source>
        <translation>» της οθόνης.</translation>
    </message>
</context>
<context>
    <name>ControlBarWindow2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>Λειτουργία συντονισμού</translation>
    </message>
</context>
<context>
    <name>DownloadProgressOverlay</name>
    <message>
        <source>Downloading...</source>
        <translation>Λήψη...</translation>
    </message>
</context>
<context>
    <name>LoginCodePage</name>
    <message>
        <source>Please enter the Login Code</source>
        <translation>Εισαγάγετε τον κωδικό σύνδεσης</translation>
    </message>
    <message>
        <source>Incorrect Login Code. Please try again.</source>
        <translation>Λάθος κωδικός σύνδεσης. Δοκιμάστε ξανά.</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Συμμετοχή</translation>
    </message>
</context>
<context>
    <name>MessageOverlay</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ModerationWindow</name>
    <message>
        <source>Cancel</source>
        <translation>Ακύρωση</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Αποχώρηση</translation>
    </message>
    <message>
        <source>Please drag sender here</source>
        <translation>Σύρετε εδώ έναν αποστολέα</translation>
    </message>
    <message>
        <source>Split screen 1</source>
        <translation>Διαιρεμένη οθόνη 1</translation>
    </message>
    <message>
        <source>Split screen 2</source>
        <translation>Διαιρεμένη οθόνη 2</translation>
    </message>
    <message>
        <source>Split screen 3</source>
        <translation>Διαιρεμένη οθόνη 3</translation>
    </message>
    <message>
        <source>Split screen 4</source>
        <translation>Διαιρεμένη οθόνη 4</translation>
    </message>
    <message>
        <source>Standby mode</source>
        <translation>Λειτουργία αναμονής</translation>
    </message>
    <message>
        <source>Please unlocked the display first before you host the meeting.</source>
        <translation>Ξεκλειδώστε πρώτα την οθόνη προτού φιλοξενήσετε τη σύσκεψη.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Επανάληψη</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>Σε αναπαραγωγή</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>Διακοπή όλων</translation>
    </message>
    <message>
        <source>Split Screen</source>
        <translation>Διαιρεμένη οθόνη</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Εσείς</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>Σε αναμονή</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Αναζήτηση</translation>
    </message>
    <message>
        <source>No Result</source>
        <translation>Κανένα αποτέλεσμα</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Πλήρης οθόνη</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Σίγαση</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Κατάργηση σίγασης</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Αφαίρεση</translation>
    </message>
    <message>
        <source>Disconnect All</source>
        <translation>Αποσύνδεση όλων</translation>
    </message>
    <message>
        <source>Leave the Room</source>
        <translation>Αποχώρηση από την αίθουσα</translation>
    </message>
    <message>
        <source>Use devices to view slide of the running presentation.</source>
        <translation>Χρήση συσκευών για προβολή διαφανειών της τρέχουσας παρουσίασης.</translation>
    </message>
    <message>
        <source>Use devices to view and control display.</source>
        <translation>Χρήση συσκευών για προβολή και έλεγχο της οθόνης.</translation>
    </message>
    <message>
        <source>Use devices as a remote control to control display.</source>
        <translation>Χρήση συσκευών ως τηλεχειριστήριο για έλεγχο της οθόνης.</translation>
    </message>
    <message>
        <source>Allow attendees to:</source>
        <translation>Να επιτρέπεται στους συμμετέχοντες:</translation>
    </message>
    <message>
        <source>Projection Control</source>
        <translation>Έλεγχος προβολής</translation>
    </message>
    <message>
        <source>Audio Control</source>
        <translation>Έλεγχος ήχου</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Απομακρυσμένη προβολή</translation>
    </message>
    <message>
        <source>Screen Control</source>
        <translation>Έλεγχος οθόνης</translation>
    </message>
    <message>
        <source>Smart Control</source>
        <translation>Έξυπνος έλεγχος</translation>
    </message>
</context>
<context>
    <name>ModeratorOccupied</name>
    <message>
        <source>Sorry...</source>
        <translation>Λυπούμαστε...</translation>
    </message>
    <message>
        <source>Moderation Mode has been started by the moderator. Please wait and try again later.</source>
        <translation>Η λειτουργία συντονισμού ξεκίνησε από τον συντονιστή. Περιμένετε και δοκιμάστε ξανά αργότερα.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ModeratorPasswordPage2</name>
    <message>
        <source>Moderation Mode</source>
        <translation>Λειτουργία συντονισμού</translation>
    </message>
    <message>
        <source>Enter the password to start moderator management of screen sharing.</source>
        <translation>Εισαγάγετε τον κωδικό πρόσβασης για να ξεκινήσετε τη διαχείριση της κοινής χρήσης οθόνης ως συντονιστής.</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>Εισαγωγή κωδικού πρόσβασης</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>Λάθος κωδικός πρόσβασης.</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Έναρξη</translation>
    </message>
</context>
<context>
    <name>NetworkStatus</name>
    <message>
        <source>Bad network quality</source>
        <translation>Κακή ποιότητα δικτύου</translation>
    </message>
    <message>
        <source>For better casting performance, please switch to a better network.</source>
        <translation>Για καλύτερη απόδοση μετάδοσης, μεταβείτε σε καλύτερο δίκτυο.</translation>
    </message>
</context>
<context>
    <name>OpenSourceLicense</name>
    <message>
        <source>Open Source License</source>
        <translation>Άδειες ανοιχτού κώδικα</translation>
    </message>
</context>
<context>
    <name>PermissionDialog</name>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Ανοίξτε τις Προτιμήσεις συστήματος για να δώσετε πρόσβαση. &gt; Κάντε κλικ στο Έξοδος και επανάνοιγμα.</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Άνοιγμα συστήματος</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Ακύρωση</translation>
    </message>
</context>
<context>
    <name>PermissionDialog2</name>
    <message>
        <source>Install driver</source>
        <translation>Εγκατάσταση προγράμματος οδήγησης</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Εγκατάσταση</translation>
    </message>
</context>
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QT_LAYOUT_DIRECTION</source>
        <comment>Translate this string to the string &apos;LTR&apos; in left-to-right languages or to &apos;RTL&apos; in right-to-left languages (such as Hebrew and Arabic) to get proper widget layout.</comment>
        <translation>LTR</translation>
    </message>
</context>
<context>
    <name>RemoteViewWindow</name>
    <message>
        <source>Already saved at </source>
        <translation>Έχει ήδη αποθηκευτεί στο </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Άνοιγμα</translation>
    </message>
</context>
<context>
    <name>SettingsForm2</name>
    <message>
        <source>Settings</source>
        <translation>Ρυθμίσεις</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Όνομα χρήστη</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Έκδοση</translation>
    </message>
    <message>
        <source>(Latest Version)</source>
        <translation>(Τελευταία έκδοση)</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Ενημέρωση</translation>
    </message>
    <message>
        <source>Open Source License</source>
        <translation>Άδειες ανοιχτού κώδικα</translation>
    </message>
    <message>
        <source>Online User Manual</source>
        <translation>Διαδικτυακό εγχειρίδιο χρήσης</translation>
    </message>
</context>
<context>
    <name>StandbyReminder</name>
    <message>
        <source>Joined Successfully.</source>
        <translation>Η σύνδεση ολοκληρώθηκε.</translation>
    </message>
    <message>
        <source>Change display layout to split screen</source>
        <translation>Αλλαγή διάταξης οθόνης σε διαιρεμένη οθόνη</translation>
    </message>
</context>
<context>
    <name>UiManager</name>
    <message>
        <source>Quit</source>
        <translation>Έξοδος</translation>
    </message>
    <message>
        <source>You’re sharing your screen with everyone.</source>
        <translation>Μοιράζεστε την οθόνη σας με όλους.</translation>
    </message>
    <message>
        <source>%1 starts moderating. You’re sharing your screen with everyone.</source>
        <translation>Ο/Η %1 ξεκίνησε τον συντονισμό. Μοιράζεστε την οθόνη σας με όλους.</translation>
    </message>
    <message>
        <source>You’re sharing your app with everyone.</source>
        <translation>Μοιράζεστε την εφαρμογή σας με όλους.</translation>
    </message>
    <message>
        <source>Do you want to switch audio to the other?</source>
        <translation>Θέλετε να μεταφέρετε τον ήχο στην άλλη συσκευή;</translation>
    </message>
    <message>
        <source>The screen cannot be shared on this desktop: install xdg-desktop-portal and PipeWire, or log in to an X11 session.</source>
        <translation>Η οθόνη δεν μπορεί να κοινοποιηθεί σε αυτή την επιφάνεια εργασίας: εγκαταστήστε τα xdg-desktop-portal και PipeWire ή συνδεθείτε σε συνεδρία X11.</translation>
    </message>
    <message>
        <source>The desktop did not share the screen. Try again, or log in to an X11 session.</source>
        <translation>Η επιφάνεια εργασίας δεν κοινοποίησε την οθόνη. Δοκιμάστε ξανά ή συνδεθείτε σε συνεδρία X11.</translation>
    </message>
    <message>
        <source>This desktop does not allow remote control of this computer.</source>
        <translation>Αυτή η επιφάνεια εργασίας δεν επιτρέπει τον απομακρυσμένο έλεγχο αυτού του υπολογιστή.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Συμπληρώθηκε ο μέγιστος αριθμός συνδέσεων</translation>
    </message>
    <message>
        <source>The media connection could not be made</source>
        <translation>Δεν ήταν δυνατή η δημιουργία της σύνδεσης πολυμέσων</translation>
    </message>
    <message>
        <source>The remote view could not be opened</source>
        <translation>Δεν ήταν δυνατό το άνοιγμα της απομακρυσμένης προβολής</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Πίσω</translation>
    </message>
    <message>
        <source>Set user name success.</source>
        <translation>Το όνομα χρήστη ορίστηκε.</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Επιτρέψτε στο Lumenweave να μοιράζεται την οθόνη σας</translation>
    </message>
    <message>
        <source>Allow Lumenweave to access your microphone</source>
        <translation>Επιτρέψτε στο Lumenweave να έχει πρόσβαση στο μικρόφωνό σας</translation>
    </message>
    <message>
        <source>Install Audio &amp; Camera driver to use Conference</source>
        <translation>Εγκαταστήστε τα προγράμματα οδήγησης ήχου και κάμερας για τη Διάσκεψη</translation>
    </message>
    <message>
        <source>Install Audio driver to use Conference</source>
        <translation>Εγκαταστήστε το πρόγραμμα οδήγησης ήχου για τη Διάσκεψη</translation>
    </message>
    <message>
        <source>Install Camera driver to use Conference</source>
        <translation>Εγκαταστήστε το πρόγραμμα οδήγησης κάμερας για τη Διάσκεψη</translation>
    </message>
</context>
<context>
    <name>UserMessageWindow</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>ΟΧΙ</translation>
    </message>
</context>
<context>
    <name>WaitStartStramingPage</name>
    <message>
        <source>Display locked</source>
        <translation>Η οθόνη είναι κλειδωμένη</translation>
    </message>
    <message>
        <source>Moderation mode is enabled.</source>
        <translation>Η λειτουργία συντονισμού είναι ενεργή.</translation>
    </message>
    <message>
        <source>Mirroring</source>
        <translation>Κατοπτρισμός</translation>
    </message>
    <message>
        <source>Remote View</source>
        <translation>Απομακρυσμένη προβολή</translation>
    </message>
    <message>
        <source>Conference</source>
        <translation>Διάσκεψη</translation>
    </message>
    <message>
        <source>Allow Lumenweave to share your screen</source>
        <translation>Επιτρέψτε στο Lumenweave να μοιράζεται την οθόνη σας</translation>
    </message>
    <message>
        <source>Open System Preference to grant access. &gt; Click Quit &amp; Reopen.</source>
        <translation>Ανοίξτε τις Προτιμήσεις συστήματος για να δώσετε πρόσβαση. &gt; Κάντε κλικ στο Έξοδος και επανάνοιγμα.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Ακύρωση</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Άνοιγμα συστήματος</translation>
    </message>
    <message>
        <source>Display Locked</source>
        <translation>Η οθόνη είναι κλειδωμένη</translation>
    </message>
    <message>
        <source>Unavailable while locked on display is enabled.</source>
        <translation>Μη διαθέσιμο όσο είναι ενεργό το κλείδωμα στην οθόνη.</translation>
    </message>
    <message>
        <source>Maximum connection limit reached</source>
        <translation>Συμπληρώθηκε ο μέγιστος αριθμός συνδέσεων</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Η λήψη απέτυχε.</translation>
    </message>
</context>
<context>
    <name>WarningDialogItem</name>
    <message>
        <source>Warning</source>
        <translation>Προειδοποίηση</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>ΑΚΥΡΩΣΗ</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>WindowProjection</name>
    <message>
        <source>Desktop</source>
        <translation>Επιφάνεια εργασίας</translation>
    </message>
    <message>
        <source>A screen chosen on the desktop</source>
        <translation>Μια οθόνη που επιλέγεται στην επιφάνεια εργασίας</translation>
    </message>
    <message>
        <source>A window chosen on the desktop</source>
        <translation>Ένα παράθυρο που επιλέγεται στην επιφάνεια εργασίας</translation>
    </message>
    <message>
        <source>Display locked</source>
        <translation>Η οθόνη είναι κλειδωμένη</translation>
    </message>
    <message>
        <source>Moderation mode is enabled, so cannot use now!</source>
        <translation>Η λειτουργία συντονισμού είναι ενεργή, οπότε δεν μπορεί να χρησιμοποιηθεί τώρα!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Κοινή χρήση</translation>
    </message>
</context>
<context>
    <name>WorkPage</name>
    <message>
        <source>Connecting...</source>
        <translation>Σύνδεση...</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>Ενημέρωση λογισμικού</translation>
    </message>
    <message>
        <source>New update available, please update your app.</source>
        <translation>Υπάρχει νέα ενημέρωση, ενημερώστε την εφαρμογή σας.</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Αργότερα</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Ενημέρωση</translation>
    </message>
    <message>
        <source>Lumenweave </source>
        <translation>Lumenweave </translation>
    </message>
    <message>
        <source>The latest update (</source>
        <translation>Η τελευταία ενημέρωση (</translation>
    </message>
    <message>
        <source>) have already been installed.</source>
        <translation>) έχει ήδη εγκατασταθεί.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Download fail.</source>
        <translation>Η λήψη απέτυχε.</translation>
    </message>
    <message>
        <source>This room is not the one this computer connected to at %1 before, so it did not connect.</source>
        <translation>Αυτή η αίθουσα δεν είναι αυτή στην οποία συνδέθηκε προηγουμένως αυτός ο υπολογιστής στη διεύθυνση %1, γι’ αυτό δεν έγινε σύνδεση.</translation>
    </message>
    <message>
        <source>If its display was reset or replaced, remove the line for %1 from %2, then connect again.</source>
        <translation>Αν η οθόνη της επαναφέρθηκε ή αντικαταστάθηκε, αφαιρέστε τη γραμμή για το %1 από το %2 και συνδεθείτε ξανά.</translation>
    </message>
</context>
</TS>

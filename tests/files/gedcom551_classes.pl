# Validates GEDCOM files against the GEDCOM 5.5.1 grammar of the Perl Gedcom
# module (Debian package libgedcom-perl) and prints, per file, the classes of
# faults it finds: "FILE<TAB>CLASS", one line per distinct class, where a
# class is the message with its references and numbers replaced by "#".
# One run for many files spares loading the grammar for each.
use strict;
use warnings;
use Gedcom;

for my $file (@ARGV) {
    my %classes;
    local $SIG{__WARN__} = sub {
        my $m = $_[0];
        chomp $m;
        $m =~ s/^.*?:\d+: //;        # file and line
        $m =~ s/\@[^@\s]*\@/#/g;     # references
        $m =~ s/\b\w*\d\w*\b/#/g;    # record ids and numbers
        $classes{$m} = 1;
    };
    # As gedcom551_validate.pl reads. This mode keeps an index file beside the
    # GEDCOM file (and reading that, reports fewer faults): give it copies.
    my $ged = eval { Gedcom->new(grammar_version => "5.5.1", gedcom_file => $file, read_only => 1) };
    if (!$ged) {
        $classes{"unreadable"} = 1;
    } else {
        eval { $ged->validate(sub {}) };
        $classes{"validate failed"} = 1 if $@;
    }
    print "$file\t$_\n" for sort keys %classes;
    print "$file\t.\n"; # the file was looked at
}

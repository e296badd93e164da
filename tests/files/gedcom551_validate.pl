# Validates a GEDCOM file against the GEDCOM 5.5.1 grammar of the Perl Gedcom
# module (Debian package libgedcom-perl): prints one line per fault, then
# "valid=1" or "valid=0". Used by the export tests.
use strict;
use warnings;
use Gedcom;

my @faults;
local $SIG{__WARN__} = sub { push @faults, $_[0] };
my $ged = Gedcom->new(grammar_version => "5.5.1", gedcom_file => $ARGV[0], read_only => 1);
my $ok = $ged->validate(sub {});
print for @faults;
print "valid=", ($ok ? 1 : 0), "\n";
